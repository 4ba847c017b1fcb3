/* Whether the kernel's copy pays for the split's body lines: cuts FILE into
 * part files PART bytes long in DIR the way the split moves plain lines,
 * reading 256 KiB blocks (whose bytes are looked at, as the line search
 * must), and then either
 *   buffer: copies the bytes into a 64 KiB block that is written out when
 *           full, as the text writer does, or
 *   kernel: has copy_file_range move the same range from FILE to the part.
 *
 *   copy_range buffer|kernel FILE DIR PART
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kReadBlock = 256 * 1024, kWriteBlock = 64 * 1024 };
static char read_block[kReadBlock] __attribute__((aligned(4096)));
static char write_block[kWriteBlock] __attribute__((aligned(4096)));
static size_t used;

static int write_all(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n <= 0) return 0;
    bytes += n;
    count -= (size_t)n;
  }
  return 1;
}

static int buffered(int out, const char* bytes, size_t count) {
  while (count > 0) {
    size_t take = kWriteBlock - used;
    if (take > count) take = count;
    memcpy(write_block + used, bytes, take);
    used += take;
    bytes += take;
    count -= take;
    if (used == kWriteBlock) {
      if (!write_all(out, write_block, used)) return 0;
      used = 0;
    }
  }
  return 1;
}

static int in_kernel(int in, loff_t offset, int out, size_t count) {
  while (count > 0) {
    const ssize_t n = copy_file_range(in, &offset, out, NULL, count, 0);
    if (n <= 0) return 0;
    count -= (size_t)n;
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: copy_range buffer|kernel FILE DIR PART\n");
    return 2;
  }
  const int kernel = strcmp(argv[1], "kernel") == 0;
  const size_t part = (size_t)atol(argv[4]);
  const int in = open(argv[2], O_RDONLY | O_CLOEXEC);
  if (in < 0 || part == 0) return 1;
  int out = -1, parts = 0;
  size_t in_part = 0;
  loff_t block_offset = 0;
  unsigned look = 0;
  char name[4096];
  ssize_t got;
  while ((got = read(in, read_block, kReadBlock)) > 0) {
    for (ssize_t i = 0; i < got; i += 64) look += (unsigned char)read_block[i];
    size_t at = 0;
    while (at < (size_t)got) {
      if (out < 0) {
        snprintf(name, sizeof name, "%s/F.!%d", argv[3], ++parts);
        out = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0) return 1;
        in_part = 0;
      }
      size_t take = (size_t)got - at;
      if (take > part - in_part) take = part - in_part;
      const int ok = kernel ? in_kernel(in, block_offset + (loff_t)at, out, take)
                            : buffered(out, read_block + at, take);
      if (!ok) {
        perror(name);
        return 1;
      }
      at += take;
      in_part += take;
      if (in_part == part) {
        if (used > 0 && !write_all(out, write_block, used)) return 1;
        used = 0;
        close(out);
        out = -1;
      }
    }
    block_offset += got;
  }
  if (out >= 0) {
    if (used > 0 && !write_all(out, write_block, used)) return 1;
    close(out);
  }
  return look == 0xFFFFFFFFu;  /* keeps the look at the bytes */
}
