/* The floor of a split into many small parts: creates COUNT files
 * DIR/F.!1 ... DIR/F.!COUNT of SIZE bytes each, every one with one open
 * (O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC), one write and one close,
 * and nothing else.
 *
 *   create_files DIR COUNT SIZE
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: create_files DIR COUNT SIZE\n");
    return 2;
  }
  const char* dir = argv[1];
  const long count = atol(argv[2]);
  const size_t size = (size_t)atol(argv[3]);
  char* bytes = malloc(size > 0 ? size : 1);
  if (bytes == NULL) return 1;
  memset(bytes, 'A', size);
  char name[4096];
  for (long i = 1; i <= count; ++i) {
    snprintf(name, sizeof name, "%s/F.!%ld", dir, i);
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes, size) != (ssize_t)size || close(fd) != 0) {
      perror(name);
      return 1;
    }
  }
  free(bytes);
  return 0;
}
