/* The largest resident set of every process it is preloaded into, told at
 * the process's exit: "PROGRAM PID KB" (VmHWM, which starts afresh at each
 * exec) appended to the file that PEAK_MEMORY_FILE names. A program's own
 * peak, told apart from the converter it runs, which the resource usage of
 * a wait lumps together.
 *
 *   PEAK_MEMORY_FILE=peaks LD_PRELOAD=libpeak_memory.so dovetrax recover data
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void tell_peak(void) __attribute__((destructor));

static void tell_peak(void) {
  const char* path = getenv("PEAK_MEMORY_FILE");
  if (path == NULL) return;
  FILE* status = fopen("/proc/self/status", "r");
  if (status == NULL) return;
  char line[256];
  long kb = -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  fclose(status);
  char program[4096];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return;
  program[length] = '\0';
  const char* base = strrchr(program, '/');
  base = base != NULL ? base + 1 : program;
  char text[4352];
  const int size = snprintf(text, sizeof text, "%s %ld %ld\n", base, (long)getpid(), kb);
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (size > 0 && write(fd, text, (size_t)size) != size) {
    /* Nothing to be done: the benchmark reports the peak as missing. */
  }
  close(fd);
}
