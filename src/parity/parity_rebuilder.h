// Rebuilds the lost data parts of some groups of a plan (parity_plan.h).
// The sound bodies of the groups' members and the stripes of the parity
// parts that count are added as they are read, in any order, each straight
// into the parts being rebuilt; only those are held. A rebuilt body is
// taken only when it is sound by its own line checks at its place in the
// text, and agrees with what the manifests agree on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "parity/parity_code.h"
#include "parity/parity_plan.h"

namespace dovetrax {

class ParityRebuilder {
 public:
  // The plan's groups at `groups` (indices into plan.groups), each with
  // enough parity. Throws std::bad_alloc when their bodies do not fit.
  ParityRebuilder(const ParitySurvey& survey, const ParityPlan& plan, const std::vector<std::size_t>& groups);
  ~ParityRebuilder();

  bool NeedsBody(std::uint32_t part) const;
  // A sound data part's body as it came (its lines with CR LF); one that is
  // not the body the survey measured is not taken.
  void AddBody(std::uint32_t part, std::string_view body);
  // A parity part that counts, with its stripes; any other is not taken.
  void AddParity(const ParityPart& part);

  // True when every body and stripe needed came and every rebuilt body
  // holds; otherwise failed() names the parts that did not come back.
  bool Finish();
  const std::vector<std::uint32_t>& rebuilt() const { return rebuilt_; }
  const std::vector<std::uint32_t>& failed() const { return failed_; }
  // A rebuilt body, after Finish.
  std::string_view Body(std::uint32_t part) const;

 private:
  struct Group;
  std::optional<BodyFacts> Trim(std::uint32_t part, std::vector<std::uint8_t>& body) const;

  const ParitySurvey& survey_;
  const ParityPlan& plan_;
  ParityLayout layout_;
  std::uint32_t width_;
  std::map<std::uint32_t, std::unique_ptr<Group>> groups_;  // by group number
  std::vector<std::uint32_t> rebuilt_;
  std::vector<std::uint32_t> failed_;
};

}  // namespace dovetrax
