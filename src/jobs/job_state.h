// The one record of the job in progress, shared by the split and recover
// jobs, the scan and the part files.
#pragma once

#include <cstdint>

#include "platform/files/text_file.h"
#include "text/short_text.h"

namespace dovetrax {

struct JobState {
  std::uint32_t total_parts = 0;
  std::uint32_t line_counter = 0;  // 32 bits: a large file never wraps it
  std::uint32_t part_number = 0;
  std::uint32_t lines_per_part = 0;
  bool end_of_input = false;
  bool block_mode = false;
  bool recovery_finished = false;
  ShortText file_size_text;
  ShortText checksum_text;
  TextReader input;   // the job input text file
  TextWriter output;  // the job output text file
  ShortText input_name;   // the names the two files are bound to
  ShortText output_name;
};

}  // namespace dovetrax
