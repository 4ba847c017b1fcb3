// ShortText: the one text type of the program. At most 255 single-byte
// characters stored inline with their length, never on the heap. A variable
// may be given a smaller capacity; assigning a longer text to it keeps only
// the leading characters that fit, as a length-prefixed string does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dovetrax {

class ShortText {
 public:
  static constexpr std::size_t kMaxLength = 255;

  constexpr ShortText() = default;
  ShortText(const char* text) { Assign(std::string_view(text)); }  // NOLINT: texts convert freely
  ShortText(std::string_view text) { Assign(text); }               // NOLINT
  ShortText(const std::string& text) { Assign(std::string_view(text)); }  // NOLINT

  // An empty text that holds at most `capacity` characters (1..255).
  static ShortText WithCapacity(std::size_t capacity) {
    ShortText t;
    t.capacity_ = static_cast<std::uint8_t>(capacity > kMaxLength ? kMaxLength : capacity);
    return t;
  }

  ShortText(const ShortText& other) = default;
  // Assignment keeps this variable's capacity and cuts what does not fit.
  ShortText& operator=(const ShortText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  ShortText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ShortText& operator=(const char* text) { return *this = std::string_view(text); }

  std::size_t size() const { return length_; }
  std::size_t length() const { return length_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return data_; }
  char* data() { return data_; }
  std::string_view view() const { return std::string_view(data_, length_); }
  std::string str() const { return std::string(data_, length_); }
  operator std::string_view() const { return view(); }  // NOLINT

  // 0-based access; unsigned char values are what the program deals in.
  char operator[](std::size_t index) const { return data_[index]; }
  char& operator[](std::size_t index) { return data_[index]; }
  std::uint8_t code(std::size_t index) const { return static_cast<std::uint8_t>(data_[index]); }
  char back() const { return data_[length_ - 1]; }

  void clear() { length_ = 0; }
  // Sets the length; a length beyond the capacity is cut to it. New
  // characters are left as they were in the storage.
  void resize(std::size_t length) {
    length_ = static_cast<std::uint8_t>(length > capacity_ ? capacity_ : length);
  }
  void pop_back() {
    if (length_ > 0) --length_;
  }
  // Appends what fits; returns false when something was cut.
  bool push_back(char c) {
    if (length_ >= capacity_) return false;
    data_[length_++] = c;
    return true;
  }
  bool append(std::string_view text) {
    std::size_t room = capacity_ - length_;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(data_ + length_, text.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return n == text.size();
  }
  ShortText& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  ShortText& operator+=(char c) {
    push_back(c);
    return *this;
  }

  friend ShortText operator+(const ShortText& a, std::string_view b) {
    ShortText r(a.view());
    r.append(b);
    return r;
  }
  friend ShortText operator+(std::string_view a, const ShortText& b) {
    ShortText r(a);
    r.append(b.view());
    return r;
  }
  friend ShortText operator+(const ShortText& a, const ShortText& b) { return a + b.view(); }
  friend ShortText operator+(const ShortText& a, const char* b) { return a + std::string_view(b); }
  friend ShortText operator+(const char* a, const ShortText& b) { return std::string_view(a) + b; }

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortText& a, const char* b) { return a.view() == std::string_view(b); }

 private:
  void Assign(std::string_view text) {
    std::size_t n = text.size() < capacity_ ? text.size() : capacity_;
    std::memmove(data_, text.data(), n);
    length_ = static_cast<std::uint8_t>(n);
  }

  char data_[kMaxLength] = {};
  std::uint8_t length_ = 0;
  std::uint8_t capacity_ = kMaxLength;
};

}  // namespace dovetrax
