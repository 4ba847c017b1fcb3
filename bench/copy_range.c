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

#include "part_files.h"

enum { kReadBlock = 256 * 1024 };
static char read_block[kReadBlock] __attribute__((aligned(4096)));
static struct part_files parts;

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
  parts.dir = argv[3];
  parts.size = part;
  parts.out = -1;
  loff_t block_offset = 0;
  unsigned look = 0;
  ssize_t got;
  while ((got = read(in, read_block, kReadBlock)) > 0) {
    for (ssize_t i = 0; i < got; i += 64) look += (unsigned char)read_block[i];
    size_t at = 0;
    while (at < (size_t)got) {
      size_t take;
      if (!part_room(&parts, (size_t)got - at, &take)) return 1;
      const int ok = kernel ? in_kernel(in, block_offset + (loff_t)at, parts.out, take)
                            : part_buffer(&parts, read_block + at, take);
      if (!ok) {
        perror(parts.name);
        return 1;
      }
      at += take;
      if (!part_advance(&parts, take)) return 1;
    }
    block_offset += got;
  }
  if (!part_close(&parts)) return 1;
  return look == 0xFFFFFFFFu;  /* keeps the look at the bytes */
}
