// NameList: names (of files, at most 255 characters each) kept one after
// the other in one buffer, each taking its own length and four bytes, where
// a ShortText takes 257 whatever it holds: a job that reads tens of
// thousands of part files keeps their names in kilobytes, not megabytes.
// A name comes back as a ShortText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

class NameList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ShortText;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = ShortText;

    const_iterator(const NameList* list, std::size_t at) : list_(list), at_(at) {}
    ShortText operator*() const { return (*list_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    const NameList* list_;
    std::size_t at_;
  };

  NameList() = default;
  NameList(std::initializer_list<ShortText> names) {
    for (const ShortText& name : names) push_back(name);
  }
  NameList(const std::vector<ShortText>& names) {  // NOLINT: a list of names converts freely
    for (const ShortText& name : names) push_back(name);
  }

  void push_back(std::string_view name) {
    names_.append(name.substr(0, ShortText::kMaxLength));
    ends_.push_back(static_cast<std::uint32_t>(names_.size()));
  }
  void append(const NameList& other) {
    for (std::size_t i = 0; i < other.size(); ++i) push_back(other.view(i));
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view view(std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(names_).substr(begin, ends_[i] - begin);
  }
  ShortText operator[](std::size_t i) const { return ShortText(view(i)); }
  ShortText front() const { return (*this)[0]; }
  ShortText back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  bool operator==(const NameList& other) const { return names_ == other.names_ && ends_ == other.ends_; }

 private:
  std::string names_;
  std::vector<std::uint32_t> ends_;  // where each name ends in names_
};

}  // namespace dovetrax
