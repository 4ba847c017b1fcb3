// RepairWithParity: one reading of the files for the facts of the bodies
// and the parity parts, one more for each pass of the rebuild, then the set
// gathered afresh with the rebuilt parts put in first. The rebuilt parts
// wait in a scratch file between the passes and the gathering, so that no
// more than one pass's parts are ever held.
#include "jobs/parity_repair.h"

#include <algorithm>
#include <new>
#include <optional>

#include "jobs/parity_reading.h"
#include "parity/parity_budget.h"
#include "parity/parity_rebuilder.h"
#include "parts/part_name.h"
#include "parts/trailer_fields.h"
#include "platform/files/file_exists.h"
#include "platform/files/region_file.h"
#include "platform/files/text_file.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

// A rebuilt part in the scratch file.
struct Spilled {
  std::uint32_t number = 0;
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;
  // Counted before the body is spilled, since the gathering later takes the bytes straight from
  // the scratch file and is told the number of lines separately.
  std::uint64_t lines = 0;
};

// Writes the body's lines to `out`; the number of lines.
std::uint64_t WriteBody(LineSink& out, std::string_view body) {
  std::uint64_t lines = 0;
  while (!body.empty()) {
    // A last line without CR LF is still written and counted: find gives npos, substr takes the
    // rest and the whole remainder is dropped. An empty body gives 0 lines.
    const std::size_t end = body.find("\r\n");
    out.WriteLine(body.substr(0, end));
    body.remove_prefix(end == std::string_view::npos ? body.size() : end + 2);
    ++lines;
  }
  return lines;
}

// The lines of a body: each ends in CR LF.
std::uint64_t LineCount(std::string_view body) {
  std::uint64_t lines = 0;
  for (std::size_t at = 0; (at = body.find("\r\n", at)) != std::string_view::npos; at += 2) ++lines;
  return lines;
}

TrailerFields FieldsOf(const SetKey& key, std::uint32_t number) {
  TrailerFields fields;
  fields.checksum_token = key.checksum_token;
  fields.part_number = number;
  fields.total_parts = key.total_parts;
  fields.restored_name = key.name;
  return fields;
}

// The groups of the plan, in passes whose rebuilt parts fit the budget.
std::vector<std::vector<std::size_t>> RebuildPasses(const ParityPlan& plan, std::uint64_t budget) {
  std::vector<std::vector<std::size_t>> passes;
  std::uint64_t held = 0;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    const std::uint64_t bytes = RebuildBytes(plan, plan.groups[g]);
    // A group is not split, so one larger than the budget gets a pass of its own. With a budget of
    // 100 and groups of 60, 50 and 30 bytes, the first pass holds 60 and the second 50 + 30 = 80.
    if (passes.empty() || held + bytes > budget) {
      passes.emplace_back();
      held = 0;
    }
    passes.back().push_back(g);
    held += bytes;
  }
  return passes;
}

}  // namespace

std::vector<ShortText> ParityFilesOf(const ShortText& stem) {
  std::vector<ShortText> files;
  // Each file found starts the gap afresh: if only numbers 1 and 3 exist, 4 to 19 are tried and
  // the search ends after 16 misses. The second bound ends it however many files there are.
  for (std::uint32_t j = 1, gap = 0; gap < kParityFileGap && j <= kMostDataParts * 4; ++j) {
    const ShortText name = stem + ".!P" + DecimalText(j);
    if (FileExists(name)) {
      files.push_back(name);
      gap = 0;
    } else {
      ++gap;
    }
  }
  return files;
}

void ParityNotes::Name(JobReport& report, const std::vector<ShortText>& files) {
  std::vector<ShortText> fresh;
  for (const ShortText& file : files) {
    const ShortText name = StripPath(file);
    // Names are compared as StripPath leaves them and remembered at once, so a name repeated
    // within one call is told once too.
    if (std::find(named_.begin(), named_.end(), name) != named_.end()) continue;
    named_.push_back(name);
    fresh.push_back(name);
  }
  if (!fresh.empty()) report.Parts(PartsLine::ParityLeftOut(fresh));
}

void PutRebuilt(Gathering& g, std::uint32_t number, std::string_view body) {
  // The assembly must have its key by now: it is read below without a test, to make the trailer
  // fields that end the part.
  g.assembly.BeginPart(0);
  g.assembly.AddLines(WriteBody(g.assembly.text(), body));
  g.assembly.EndPart(FieldsOf(*g.assembly.key(), number));
}

ParityRepair RepairWithParity(Gathering& g, const std::vector<ShortText>& parity_files, Gathering& fresh,
                              ParityNotes& notes) {
  ParityRepair repair;
  // Without a key, or with a total of 0, there is no set to rebuild; the outcome stays kNoParity.
  if (!g.assembly.key() || g.assembly.key()->total_parts == 0) return repair;
  const SetKey key = *g.assembly.key();
  JobState& state = g.job.state;
  // The gathered files come first, so that their copy of a data part wins over one found in a
  // parity file.
  NameList files = g.files;
  files.append(NameList(parity_files));
  const auto failed_on = [&](ParityRepair::Outcome outcome, const ShortText& file) {
    repair.outcome = outcome;
    repair.file = file;
    return repair;
  };
  const auto unreadable = [&](const ShortText& file) { return failed_on(ParityRepair::Outcome::kUnreadable, file); };
  try {
    ParitySurvey survey(ParitySetName{key.checksum_token, key.total_parts, key.name});
    SetReading measure;
    measure.body = [&](std::uint32_t number, std::string_view, BodyFacts& facts) {
      survey.AddBody(number, std::move(facts));
    };
    measure.parity = [&](ParityPart& part, const ShortText& file) { survey.AddParity(part, file); };
    if (const auto failed = ReadSetFiles(state, files, key, measure)) return unreadable(*failed);
    repair.plan = PlanParity(survey);
    notes.Name(g.job.report, repair.plan.other_text);
    if (repair.plan.lost.empty() || !repair.plan.layout) return repair;
    if (repair.plan.shortfall > 0) {
      repair.outcome = ParityRepair::Outcome::kTooFew;
      return repair;
    }
    RegionFile spill;
    if (!spill.CreateScratch()) return failed_on(ParityRepair::Outcome::kUnwritable, g.text_file);
    std::vector<Spilled> spilled;
    // Every pass reads all the files again, and its rebuilder goes at the end of the pass, so that
    // its memory is free before the next one begins.
    for (const std::vector<std::size_t>& pass : RebuildPasses(repair.plan, ParityMemoryBudget())) {
      ParityRebuilder rebuilder(survey, repair.plan, pass);
      SetReading feed;
      // The survey did without the stripes; the rebuild needs them.
      feed.stripes = true;
      feed.body = [&](std::uint32_t number, std::string_view body, BodyFacts&) {
        if (rebuilder.NeedsBody(number)) rebuilder.AddBody(number, body);
      };
      feed.parity = [&](ParityPart& part, const ShortText&) { rebuilder.AddParity(part); };
      if (const auto failed = ReadSetFiles(state, files, key, feed)) return unreadable(*failed);
      if (!rebuilder.Finish()) {
        repair.outcome = ParityRepair::Outcome::kFailed;
        return repair;
      }
      for (const std::uint32_t number : rebuilder.rebuilt()) {
        const std::string_view body = rebuilder.Body(number);
        std::uint64_t offset = 0;
        // A failed write is not noticed here but by spill.failed() after the last pass, before any
        // body is read back.
        spill.Append(body, offset);
        spilled.push_back(Spilled{number, offset, body.size(), LineCount(body)});
      }
    }
    // The new gathering is started only once every pass has held, so that a failure before this
    // leaves it untouched.
    if (spill.failed() || !fresh.assembly.Start(fresh.text_file)) {
      return failed_on(ParityRepair::Outcome::kUnwritable, g.text_file);
    }
    // Passes go by group, so the numbers can come out of order: 2 and 7 from one pass and 5 from
    // the next are put in as 2, 5, 7.
    std::sort(spilled.begin(), spilled.end(), [](const Spilled& a, const Spilled& b) { return a.number < b.number; });
    fresh.files.push_back("parity");
    for (const Spilled& part : spilled) {
      fresh.assembly.BeginPart(0);
      if (!fresh.assembly.TakeBody(spill, part.offset, part.bytes)) {
        return failed_on(ParityRepair::Outcome::kUnwritable, g.text_file);
      }
      fresh.assembly.AddLines(part.lines);
      fresh.assembly.EndPart(FieldsOf(key, part.number));
      repair.rebuilt.push_back(part.number);
    }
    spill.Close();
  } catch (const std::bad_alloc&) {
    // This covers the survey, the passes and the putting in of the rebuilt parts; the reading of
    // the files below is outside it.
    repair.outcome = ParityRepair::Outcome::kNoMemory;
    return repair;
  }
  // The files that g read are gathered behind the rebuilt parts, without the parity files; the
  // first that fails ends the repair.
  for (const ShortText& name : g.files) {
    bool opened = false;
    if (!ReadPartFile(fresh, name, opened)) {
      repair.outcome = ParityRepair::Outcome::kShown;
      return repair;
    }
  }
  repair.outcome = ParityRepair::Outcome::kRebuilt;
  return repair;
}

}  // namespace dovetrax
