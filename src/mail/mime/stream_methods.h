// The methods of a GMime stream class of ours, set in one place: each
// stream names its functions once, in the order GMimeStreamClass holds them.
#pragma once

#include <gmime/gmime.h>

namespace dovetrax {

struct StreamMethods {
  decltype(GMimeStreamClass::read) read;
  decltype(GMimeStreamClass::write) write;
  decltype(GMimeStreamClass::flush) flush;
  decltype(GMimeStreamClass::close) close;
  decltype(GMimeStreamClass::eos) eos;
  decltype(GMimeStreamClass::reset) reset;
  decltype(GMimeStreamClass::seek) seek;
  decltype(GMimeStreamClass::tell) tell;
  decltype(GMimeStreamClass::length) length;
  decltype(GMimeStreamClass::substream) substream;
};

inline void SetStreamMethods(GMimeStreamClass* stream, const StreamMethods& methods) {
  stream->read = methods.read;
  stream->write = methods.write;
  stream->flush = methods.flush;
  stream->close = methods.close;
  stream->eos = methods.eos;
  stream->reset = methods.reset;
  stream->seek = methods.seek;
  stream->tell = methods.tell;
  stream->length = methods.length;
  stream->substream = methods.substream;
}

}  // namespace dovetrax
