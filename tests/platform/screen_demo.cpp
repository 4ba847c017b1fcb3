// A small program on the real terminal backend for the end-to-end test:
// fills screen memory with glyphs in a few colours through the console,
// then shows every key (its kit code) and click it reads, until q; r runs a
// child program on a pseudo-terminal, which tells its pid and echoes a
// line; x throws an exception that nothing catches and z aborts, both to
// show that the terminal is given back on a crash too. Close leaves the screen on the terminal's normal screen, cursor at
// row 24.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/pc.h"
#include "platform/program_runner.h"
#include "platform/terminal_backend.h"

namespace {

using dovetrax::Attribute;
using dovetrax::Console;

void WriteAt(Console& console, int column, int row, std::uint8_t attribute, const std::string& text) {
  console.GotoXY(column, row);
  console.SetTextAttr(attribute);
  console.Write(text);
}

void DrawSamples(Console& console) {
  WriteAt(console, 1, 1, 0x07, "DEMO READY");
  WriteAt(console, 1, 3, Attribute(14, 1), std::string(10, '\xB1'));  // ▒ yellow on blue
  WriteAt(console, 1, 4, Attribute(15, 4), std::string(10, '\xC4'));  // ─ white on red
  WriteAt(console, 1, 5, Attribute(0, 7), "\x10 arrow");             // ► black on light grey
  WriteAt(console, 1, 6, Attribute(2, 0), std::string(5, '\xDB'));   // █ green on black
  WriteAt(console, 1, 7, Attribute(3, 0), "cyan \x82");              // é
  WriteAt(console, 1, 8, Attribute(1, 0), "blue");
  WriteAt(console, 1, 9, Attribute(15, 0), "bright");
  // Straight into screen memory: a console write into the last cell would
  // scroll the screen.
  const std::string last = "LAST CELL!";
  for (int i = 0; i < 10; ++i) {
    console.screen().Put(71 + i, 25, dovetrax::Cell{static_cast<std::uint8_t>(last[i]), Attribute(7, 1)});
  }
}

}  // namespace

int main() {
  std::unique_ptr<dovetrax::Backend> backend = dovetrax::MakeTerminalBackend();
  dovetrax::Pc pc(*backend);
  Console& console = pc.console();
  DrawSamples(console);
  WriteAt(console, 1, 11, 0x07, pc.monochrome() ? "monochrome" : "colour");
  console.GotoXY(1, 12);
  for (int count = 1;; ++count) {
    const dovetrax::InputEvent event = console.ReadEvent();
    std::string line = "#";
    line += std::to_string(count);
    line += ' ';
    if (event.kind == dovetrax::InputEvent::Kind::kClick) {
      line += "click ";
      line += std::to_string(event.column);
      line += ',';
      line += std::to_string(event.row);
    } else {
      if (event.key.kit_code() == 'q') break;
      if (event.key.kit_code() == 'x') throw std::runtime_error("uncaught on purpose");
      if (event.key.kit_code() == 'z') std::abort();
      line += "key ";
      line += std::to_string(event.key.kit_code());
      if (event.key.kit_code() == 'r') {
        console.GotoXY(1, 15);
        const dovetrax::ProgramRun run =
            dovetrax::RunOnTerminal(console, "/bin/sh", {"-c", "echo child $$ running; read x; echo got:$x"});
        line += " ran ";
        line += std::to_string(run.exit_status);
      }
    }
    WriteAt(console, 1, 13, 0x07, line + std::string(20, ' '));
    console.GotoXY(1, 12);
  }
  console.GotoXY(1, 24);
  backend->Close(pc.screen(), console.cursor());
  return 0;
}
