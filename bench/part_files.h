/* Part files of PART bytes each, F.!1, F.!2, ... in a folder, written the
 * way the split writes body lines: copied into a 64 KiB block that is
 * written out when full. Shared by the benchmark tools that cut a text. */
#ifndef DOVETRAX_BENCH_PART_FILES_H
#define DOVETRAX_BENCH_PART_FILES_H

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kPartWriteBlock = 64 * 1024 };

struct part_files {
  const char* dir;
  size_t size;    /* bytes a part */
  int out;        /* the open part, or -1 */
  int count;      /* parts opened so far */
  size_t filled;  /* bytes in the open part */
  size_t used;    /* bytes in the block */
  char name[4096];
  char block[kPartWriteBlock] __attribute__((aligned(4096)));
};

static int write_all(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n <= 0) return 0;
    bytes += n;
    count -= (size_t)n;
  }
  return 1;
}

/* Opens the next part when none is open and sets *take to how many of
 * `count` bytes still fit in it; 0 when the part cannot be made. */
static int part_room(struct part_files* p, size_t count, size_t* take) {
  if (p->out < 0) {
    snprintf(p->name, sizeof p->name, "%s/F.!%d", p->dir, ++p->count);
    p->out = open(p->name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (p->out < 0) return 0;
    p->filled = 0;
  }
  *take = count < p->size - p->filled ? count : p->size - p->filled;
  return 1;
}

/* Copies bytes of the open part into the block, writing it out when full. */
static int part_buffer(struct part_files* p, const char* bytes, size_t count) {
  while (count > 0) {
    size_t take = kPartWriteBlock - p->used;
    if (take > count) take = count;
    memcpy(p->block + p->used, bytes, take);
    p->used += take;
    bytes += take;
    count -= take;
    if (p->used == kPartWriteBlock) {
      if (!write_all(p->out, p->block, p->used)) return 0;
      p->used = 0;
    }
  }
  return 1;
}

/* Writes out what the block holds and closes the open part. */
static int part_close(struct part_files* p) {
  if (p->out < 0) return 1;
  const int ok = p->used == 0 || write_all(p->out, p->block, p->used);
  p->used = 0;
  close(p->out);
  p->out = -1;
  return ok;
}

/* `taken` bytes went into the open part: it is closed once full. */
static int part_advance(struct part_files* p, size_t taken) {
  p->filled += taken;
  return p->filled < p->size || part_close(p);
}

#endif
