// The checks after the parse, with their reasons in this program's words.
#include "cli/command_checks.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/address_check.h"
#include "jobs/split_parity.h"
#include "parity/parity_layout.h"
#include "text/text_utils.h"
#include "text/whole_number.h"

namespace dovetrax {

namespace {

constexpr std::int32_t kMostKBytes = 255;
constexpr std::size_t kMostNameLength = 255;
constexpr std::size_t kMostAddresseeLength = 43;  // as long as the dialog's answer

// Bytes above 0x7F fail whether char is signed or not: they are either below the blank or above
// '~'. An empty text passes, so a caller that needs some text must test for that itself.
bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// A name of exactly 255 characters passes. A longer one is quoted by its first 40 characters only,
// which keeps the message short.
std::optional<std::string> TooLong(const std::string& name) {
  if (name.size() <= kMostNameLength) return std::nullopt;
  return "name longer than 255 characters: " + name.substr(0, 40) + "...";
}

// The addresses and the mail options, into `options`; a reason when one
// does not hold.
std::optional<std::string> CheckMail(const CommandWords& words, const std::vector<std::string>& addresses,
                                     MailOptions& options) {
  // The first fault ends the check, and options may then be half filled. The callers answer with a
  // fresh UsageError line, so the half-filled one is dropped.
  for (const std::string& address : addresses) {
    if (auto fault = AddressFault(address)) return fault;
  }
  if (words.from) {
    if (auto fault = AddressFault(*words.from)) return "--from: " + *fault;
    options.from = *words.from;
  }
  if (words.sendmail) {
    if (words.sendmail->empty()) return "--sendmail needs a program";
    options.sendmail = *words.sendmail;
  }
  return std::nullopt;
}

// An option left out is fine, but one given with an empty value is refused. The callers turn a
// missing option into an empty string, so without this test the two would look alike later.
std::optional<std::string> CheckFolder(const std::optional<std::string>& folder, const char* option) {
  if (folder && folder->empty()) return std::string(option) + " needs a folder";
  return std::nullopt;
}

}  // namespace

// Starts from a new CommandLine, so nothing that a check had already filled in reaches the caller
// along with the error.
CommandLine UsageError(std::string reason) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.text = std::move(reason);
  return line;
}

CommandLine CheckSplit(CommandWords& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kSplit;
  std::vector<std::string> files = after_options;
  // A file found among the options goes in front of those after them, so with a first and b later
  // the message names b as the unexpected one.
  if (!words.file.empty()) files.insert(files.begin(), words.file);
  if (files.empty()) return UsageError("split needs a FILE");
  if (files.size() > 1) return UsageError("unexpected argument: " + files[1]);
  words.file = files.front();
  // The length is checked on the full string before it becomes a ShortText, which has a greatest
  // length of its own.
  if (auto reason = TooLong(words.file)) return UsageError(*reason);
  line.split.file = ShortText(words.file);
  if (!words.kbytes.empty()) {
    // Hexadecimal replies count as well: $FF is 255 and passes, $100 is 256 and is refused.
    // Without a K-bytes word, line.split.k keeps its default.
    const std::optional<std::int32_t> k = ParseWholeNumber(words.kbytes);
    if (!k || *k < 1 || *k > kMostKBytes) {
      return UsageError("K-bytes must be a whole number from 1 to 255: " + words.kbytes);
    }
    // The range test above makes this cast exact, since 1 to 255 fits in eight bits.
    line.split.k = static_cast<std::uint8_t>(*k);
  }
  if (words.addressee) {
    // It goes into every part as a line of its own: a line end or an escape
    // in it would add lines to each message.
    if (!IsPrintableAscii(*words.addressee)) {
      return UsageError("the addressee may hold printable ASCII characters only: " + *words.addressee);
    }
    // Measured before trimming, so 44 characters are refused even if trimming would have shortened
    // them.
    if (words.addressee->size() > kMostAddresseeLength) {
      return UsageError("the addressee is longer than 43 characters: " + *words.addressee);
    }
    ShortText addressee = UpperText(ShortText(*words.addressee));
    TrimText(addressee);
    // Tested after TrimText, which may leave nothing. It also catches an empty value, which passes
    // both tests above.
    if (addressee.empty()) return UsageError("--to needs an addressee");
    line.split.addressee = addressee;
  }
  line.split.block = words.block;
  line.split.force = words.force;
  if (!words.parity.empty()) {
    const std::optional<std::int32_t> parity = ParseWholeNumber(words.parity);
    // The message spells out the upper limit, so its text must be kept in step with kMostParity.
    if (!parity || *parity < 1 || *parity > static_cast<std::int32_t>(kMostParity)) {
      return UsageError("parity must be a whole number from 1 to 64: " + words.parity);
    }
    // Has to come after K-bytes is read, because it tests the value the split will use, the
    // default included: parity with -k 3 is refused even though each number is in its own range.
    if (line.split.k < kSmallestParityK) {
      return UsageError("parity needs K-bytes of 4 or more, for a parity part and its manifest: -k " +
                        std::to_string(line.split.k));
    }
    line.split.parity = static_cast<std::uint32_t>(*parity);
  }
  if (words.into && words.into->empty()) return UsageError("--into needs a folder");
  line.split.into = words.into.value_or("");
  // Without --mail these two would have no effect, so they are refused and not silently ignored.
  if (words.mail.empty() && (words.from || words.sendmail)) return UsageError("--from and --sendmail need --mail");
  if (auto reason = CheckMail(words, words.mail, line.split.mail_options)) return UsageError(*reason);
  line.split.mail = words.mail;
  return line;
}

CommandLine CheckRecover(CommandWords& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kRecover;
  // Names from before and after the end of the options form one list, in the order they were
  // given.
  words.names.insert(words.names.end(), after_options.begin(), after_options.end());
  if (words.names.empty()) return UsageError("recover needs a NAME or the FILEs that hold the parts");
  for (const std::string& name : words.names) {
    if (auto reason = TooLong(name)) return UsageError(*reason);
    // Standard input is used up by the first reading. One "-" among the names is accepted; with
    // two, the first one met already ends the check.
    if (name == "-" && std::count(words.names.begin(), words.names.end(), "-") > 1) {
      return UsageError("standard input (-) can be read only once");
    }
    line.recover.names.push_back(name);
  }
  line.recover.unpack = !words.no_unpack;
  if (words.into && words.into->empty()) return UsageError("--into needs a folder");
  line.recover.into = words.into.value_or("");
  return line;
}

CommandLine CheckSend(const CommandWords& words, const std::vector<std::string>& after_options, bool ended) {
  CommandLine line;
  line.action = CommandLine::Action::kSend;
  if (words.addresses.empty()) return UsageError("send needs an ADDRESS, then -- and the part FILEs");
  // The part files are taken only from what follows --, so a line without it is refused and no
  // file is mistaken for an address.
  if (!ended || after_options.empty()) return UsageError("send needs -- and the part FILEs after the addresses");
  if (auto reason = CheckMail(words, words.addresses, line.send.mail_options)) return UsageError(*reason);
  line.send.addresses = words.addresses;
  for (const std::string& file : after_options) {
    if (auto reason = TooLong(file)) return UsageError(*reason);
    line.send.files.emplace_back(file);
  }
  return line;
}

CommandLine CheckCollect(const CommandWords& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kCollect;
  if (!after_options.empty()) return UsageError("unexpected argument: " + after_options.front());
  if (auto reason = CheckFolder(words.spool, "--spool")) return UsageError(*reason);
  if (auto reason = CheckFolder(words.into, "--into")) return UsageError(*reason);
  // An empty string now stands for an option left out; RunCollect then works out the default spool
  // and folder itself.
  line.collect.spool = words.spool.value_or("");
  line.collect.into = words.into.value_or("");
  return line;
}

CommandLine CheckSets(const CommandWords& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kSets;
  if (!after_options.empty()) return UsageError("unexpected argument: " + after_options.front());
  if (auto reason = CheckFolder(words.spool, "--spool")) return UsageError(*reason);
  line.sets.spool = words.spool.value_or("");
  if (!words.expire.empty()) {
    const std::optional<std::int32_t> days = ParseWholeNumber(words.expire);
    // 0 days is accepted. A negative count has to be stopped before the cast below, which would
    // turn -1 into 4294967295 days.
    if (!days || *days < 0) return UsageError("--expire needs a whole number of days: " + words.expire);
    // A flag of its own is needed because 0 is a valid number of days and cannot also mean that
    // --expire was left out.
    line.sets.expire = true;
    line.sets.expire_days = static_cast<std::uint32_t>(*days);
  }
  return line;
}

}  // namespace dovetrax
