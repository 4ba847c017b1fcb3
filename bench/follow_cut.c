/* The floor of a split whose cut follows the text while vek writes it, in
 * place of reading NAME.VEK again once vek is done: runs vek on SOURCE in
 * the current directory and, as vek's unnamed text file grows (opened
 * through /proc), cuts what is written so far into part files PART bytes
 * long in DIR, reading 256 KiB blocks and copying them into a 64 KiB block
 * that is written out when full, as bench/copy_range.c's buffer mode does.
 * The header line that vek writes again at the end is not carried over:
 * only the time is of interest.
 *
 *   follow_cut VEK SOURCE DIR PART
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "part_files.h"

enum { kReadBlock = 256 * 1024 };
static char read_block[kReadBlock] __attribute__((aligned(4096)));
static struct part_files parts;

static void pause_briefly(void) {
  const struct timespec wait = {0, 100 * 1000};
  nanosleep(&wait, NULL);
}

/* vek's text before it is named: the descriptor of an unnamed file, which
 * /proc shows as "DIR/#INODE (deleted)". -1 when vek ends first. */
static int open_growing_text(pid_t vek) {
  char fds[64], path[384], target[4096];
  snprintf(fds, sizeof fds, "/proc/%d/fd", (int)vek);
  for (;;) {
    DIR* dir = opendir(fds);
    if (dir == NULL) return -1;
    const struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
      if (entry->d_name[0] == '.') continue;
      snprintf(path, sizeof path, "%s/%s", fds, entry->d_name);
      const ssize_t n = readlink(path, target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = '\0';
      if (strstr(target, "/#") != NULL && strstr(target, " (deleted)") != NULL) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        closedir(dir);
        return fd;
      }
    }
    closedir(dir);
    if (waitpid(vek, NULL, WNOHANG) == vek) return -1;
    pause_briefly();
  }
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: follow_cut VEK SOURCE DIR PART\n");
    return 2;
  }
  const size_t part = (size_t)atol(argv[4]);
  if (part == 0) return 2;
  const pid_t vek = fork();
  if (vek < 0) return 1;
  if (vek == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execl(argv[1], argv[1], argv[2], (char*)NULL);
    _exit(127);
  }
  const int in = open_growing_text(vek);
  if (in < 0) {
    fprintf(stderr, "follow_cut: no unnamed text file of vek found\n");
    return 1;
  }
  parts.dir = argv[3];
  parts.size = part;
  parts.out = -1;
  int vek_done = 0, status = 0;
  for (;;) {
    const ssize_t got = read(in, read_block, kReadBlock);
    if (got < 0) return 1;
    if (got == 0) {
      /* Caught up with vek: once it has ended, one more read takes the rest. */
      if (vek_done) break;
      if (waitpid(vek, &status, WNOHANG) == vek) {
        vek_done = 1;
      } else {
        pause_briefly();
      }
      continue;
    }
    size_t at = 0;
    while (at < (size_t)got) {
      size_t take;
      if (!part_room(&parts, (size_t)got - at, &take)) return 1;
      if (!part_buffer(&parts, read_block + at, take)) {
        perror(parts.name);
        return 1;
      }
      at += take;
      if (!part_advance(&parts, take)) return 1;
    }
  }
  if (!part_close(&parts)) return 1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
