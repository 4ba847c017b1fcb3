// The one include of curses. Its wide-character calls are wanted, and its
// function-like macros (move, clear, timeout, ...) are not: they would
// rewrite names of the standard library.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>
