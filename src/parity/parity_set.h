// The parity parts of one set as a recover gathers them, what they say of
// the data parts, and the rebuilding of lost data parts from them.
//
// A set is named by the checksum token, total N and name of its first
// trailer; a parity part of another set is left out. The first parity part
// taken fixes the layout; a later one with another layout, or with another
// manifest for the same group, contradicts it and is refused.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "parity/parity_bodies.h"
#include "parity/parity_code.h"
#include "parity/parity_part_reader.h"

namespace dovetrax {

struct ParitySetName {
  ShortText checksum_token;
  std::uint32_t data_parts = 0;
  ShortText main_name;
};

class ParitySet {
 public:
  explicit ParitySet(ParitySetName name) : name_(std::move(name)) {}
  enum class Added { kTaken, kOtherSet, kContradicts, kDuplicate };
  Added Add(ParityPart part);

  bool empty() const { return parts_.empty(); }
  std::uint32_t parts_held() const { return static_cast<std::uint32_t>(parts_.size()); }
  const std::optional<ParityLayout>& layout() const { return layout_; }
  // The manifest's entry for a data part, once a parity part of its group
  // has come; nothing otherwise.
  std::optional<BodyEntry> Entry(std::uint32_t data_part) const;
  // Parity stripe q of a group, when the part carrying it has come.
  const std::uint8_t* Stripe(std::uint32_t group, std::uint32_t stripe) const;

 private:
  ParitySetName name_;
  std::optional<ParityLayout> layout_;
  std::map<std::uint32_t, ParityPart> parts_;                  // by number j
  std::map<std::uint32_t, std::vector<BodyEntry>> manifests_;  // by group
};

// What is lost of a set, and what is still needed to rebuild it.
struct RebuildPlan {
  std::vector<std::uint32_t> missing;  // data parts that did not come
  std::vector<std::uint32_t> damaged;  // came, but differ from the manifest
  std::vector<std::uint32_t> lost;     // both, in order
  // Parts or parity parts still needed: 0 when the lost parts can be
  // rebuilt (or none is lost).
  std::uint32_t shortfall = 0;
};

// `measured[i - 1]` is the length and CRC-32 of data part i's body as it
// came, or nothing when it did not.
RebuildPlan PlanRebuild(const ParitySet& set, std::uint32_t data_parts,
                        const std::vector<std::optional<BodyEntry>>& measured);

// Rebuilds the lost data parts of a plan without shortfall. The good
// bodies of the groups that lost parts are given one at a time (any
// order); Finish adds the parity and checks each rebuilt body.
class ParityRebuilder : public BodySink {
 public:
  ParityRebuilder(const ParitySet& set, const std::vector<std::uint32_t>& lost);
  ~ParityRebuilder() override;
  // The data parts whose bodies it needs.
  const std::vector<std::uint32_t>& needed() const { return needed_; }
  void BeginBody(std::uint32_t data_part) override;
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override;
  void EndBody() override;
  // False when a body needed was not given, or a rebuilt body fails its
  // length or CRC-32 (the parts named by failed()).
  bool Finish();
  const std::vector<std::uint32_t>& failed() const { return failed_; }
  // A rebuilt body, after Finish.
  std::string_view Body(std::uint32_t data_part) const;

 private:
  struct Group;
  const ParitySet& set_;
  ParityLayout layout_;
  std::uint32_t width_;
  std::vector<std::uint32_t> needed_;
  std::vector<std::uint32_t> failed_;
  std::map<std::uint32_t, std::unique_ptr<Group>> groups_;
  std::map<std::uint32_t, std::vector<std::uint8_t>> bodies_;  // by data part
  std::map<std::uint32_t, bool> given_;
  // The body being given.
  Group* current_ = nullptr;
  std::uint32_t position_ = 0;
  std::uint64_t offset_ = 0;
};

}  // namespace dovetrax
