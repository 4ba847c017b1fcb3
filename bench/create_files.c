/* The floor of a split into many small parts: creates COUNT files
 * DIR/F.!1 ... DIR/F.!COUNT of SIZE bytes each, every one with one open
 * (O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC), one write and one close,
 * and nothing else; with THREADS, that many threads side by side take the
 * files in turn (one when it is left out).
 *
 *   create_files DIR COUNT SIZE [THREADS]
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* dir;
static long count;
static size_t size;
static char* bytes;
static atomic_long next_file = 1;
static atomic_int failed;

static void* create(void* unused) {
  (void)unused;
  char name[4096];
  for (;;) {
    const long i = atomic_fetch_add(&next_file, 1);
    if (i > count || atomic_load(&failed)) return NULL;
    snprintf(name, sizeof name, "%s/F.!%ld", dir, i);
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes, size) != (ssize_t)size || close(fd) != 0) {
      perror(name);
      atomic_store(&failed, 1);
      return NULL;
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: create_files DIR COUNT SIZE [THREADS]\n");
    return 2;
  }
  dir = argv[1];
  count = atol(argv[2]);
  size = (size_t)atol(argv[3]);
  const int threads = argc == 5 ? atoi(argv[4]) : 1;
  if (threads < 1 || threads > 64) {
    fprintf(stderr, "create_files: THREADS is 1 to 64\n");
    return 2;
  }
  bytes = malloc(size > 0 ? size : 1);
  if (bytes == NULL) return 1;
  memset(bytes, 'A', size);
  pthread_t others[64];
  int started = 0;
  while (started < threads - 1 && pthread_create(&others[started], NULL, create, NULL) == 0) ++started;
  create(NULL);
  for (int i = 0; i < started; ++i) pthread_join(others[i], NULL);
  free(bytes);
  return atomic_load(&failed) ? 1 : 0;
}
