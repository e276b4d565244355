/*
 * Collects characters written to a stream into lines and passes each line to a replaceable hook,
 * by default the platform's debug output. A line goes out at a line feed, when the buffer is full,
 * or when the stream is destroyed.
 */
#include "shell/debug_stream.h"

#include "platform/debug_output.h"
#include "platform/platform.h"

LogHookFunction LogHook = &ForwardToDebugOutput;
DebugOutputStream DebugStream;

void ForwardToDebugOutput(const char* line) { platform::Get().debug->Write(line); }

// The extra byte holds the terminator when all kCapacity characters are used.
DebugLineBuffer::DebugLineBuffer() : buffer_(new char[kCapacity + 1]) { buffer_[0] = '\0'; }

DebugLineBuffer::~DebugLineBuffer() { delete[] buffer_; }

DebugLineBuffer::int_type DebugLineBuffer::overflow(int_type c) {
  const bool eof = traits_type::eq_int_type(c, traits_type::eof());
  if (eof) {
    FlushLine();
    // Returning eof would signal failure, so another value reports success.
    return traits_type::not_eof(c);
  }
  buffer_[position_] = traits_type::to_char_type(c);
  const bool lineFeed = buffer_[position_] == '\n';
  if (!lineFeed && position_ < kCapacity - 1) {
    ++position_;
    return c;
  }
  // A line feed stays in the line; so does the last byte of a full buffer.
  ++position_;
  FlushLine();
  return c;
}

void DebugLineBuffer::FlushLine() {
  buffer_[position_] = '\0';
  position_ = 0;
  if (buffer_[0] != '\0') {
    // A null LogHook falls back to the default output.
    LogHookFunction hook = LogHook ? LogHook : &ForwardToDebugOutput;
    hook(buffer_);
  }
  buffer_[0] = '\0';
}

DebugOutputStream::~DebugOutputStream() {
  static_cast<DebugLineBuffer*>(rdbuf())->FlushLine();
}
