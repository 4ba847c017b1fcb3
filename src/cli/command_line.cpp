// The command line's grammar. CLI11 reads the words; the checks that give
// a reason in this program's words (K-bytes, the addressee, name lengths)
// follow the parse.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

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

// The words as CLI11 collects them, before the checks.
struct Words {
  std::string file;
  std::string kbytes;
  std::string parity;
  std::optional<std::string> addressee;
  bool block = false;
  bool force = false;
  std::vector<std::string> names;
  bool no_unpack = false;
  std::optional<std::string> into;
  std::vector<std::string> mail;
  std::optional<std::string> from;
  std::optional<std::string> sendmail;
  std::vector<std::string> addresses;
  std::optional<std::string> spool;
  std::string expire;
  bool quiet = false;
  bool verbose = false;
};

// -q and -v, on every command that reports.
void AddTelling(CLI::App& command, Words& words) {
  CLI::Option* quiet = command.add_flag("-q,--quiet", words.quiet, "tell only failures and the outcome");
  command.add_flag("-v,--verbose", words.verbose, "tell every part file too")->excludes(quiet);
}

// --spool DIR, on the commands of the mail filter.
void AddSpool(CLI::App& command, Words& words) {
  command.add_option("--spool", words.spool,
                     "the spool of the mail filter (else $XDG_STATE_HOME/dovetrax, else ~/.local/state/dovetrax)")
      ->type_name("DIR");
}

// --into DIR (-C DIR), on the commands that write files.
void AddInto(CLI::App& command, Words& words, const char* what) {
  command.add_option("-C,--into", words.into, what)->type_name("DIR");
}

// --from and --sendmail, on the commands that mail.
void AddMailOptions(CLI::App& command, Words& words) {
  command.add_option("--from", words.from, "the sender's ADDRESS, for From: and sendmail -f")->type_name("ADDRESS");
  command.add_option("--sendmail", words.sendmail,
                     "the PROGRAM that takes each message, as sendmail -oi -- ADDRESS... "
                     "(else DOVETRAX_SENDMAIL, else /usr/sbin/sendmail)")
      ->type_name("PROGRAM");
}

CLI::App* AddSplit(CLI::App& app, Words& words) {
  CLI::App* split = app.add_subcommand("split", "Convert FILE and cut it into the part files NAME.!1, NAME.!2, ...");
  split->add_option("FILE", words.file, "the file to send")->type_name("");
  split->add_option("-k,--kbytes", words.kbytes, "K-bytes for each part, 1 to 255 (60 when not given)")
      ->type_name("KBYTES");
  CLI::Option* to = split->add_option("--to", words.addressee, "wrap every part as a message to ADDRESSEE");
  to->type_name("ADDRESSEE");
  split->add_flag("--block", words.block, "put all parts into one file NAME.BLK")->needs(to);
  split->add_option("--parity", words.parity,
                    "also write parity parts NAME.!P1, ..., so that a recover rebuilds any P lost or damaged parts "
                    "of each group (P 1 to 64; K-bytes of 4 or more)")
      ->type_name("P");
  AddInto(*split, words, "write the part files into DIR instead of the current folder");
  split->add_option("--mail", words.mail, "then mail every part file as a message of its own to ADDRESS (repeatable)")
      ->type_name("ADDRESS")
      ->allow_extra_args(false);
  AddMailOptions(*split, words);
  split->add_flag("--force", words.force, "replace part files that hold parts of another file");
  AddTelling(*split, words);
  return split;
}

CLI::App* AddRecover(CLI::App& app, Words& words) {
  CLI::App* recover = app.add_subcommand(
      "recover", "Rebuild the file from NAME.!1, NAME.!2, ... or from the parts in the FILEs, any names, any order");
  recover->add_option("NAME_OR_FILES", words.names,
                      "NAME, or the files that hold the parts: - reads standard input, a folder its files "
                      "(a Maildir's new/ and cur/)")
      ->type_name("");
  recover->add_flag("--no-unpack", words.no_unpack, "leave a ZIP or ARJ archive packed");
  AddInto(*recover, words, "restore the file into DIR instead of the current folder");
  AddTelling(*recover, words);
  return recover;
}

CLI::App* AddSend(CLI::App& app, Words& words) {
  CLI::App* send = app.add_subcommand("send", "Mail part files that are there, each as a message to every ADDRESS: "
                                              "dovetrax send ADDRESS... -- FILE...");
  send->add_option("ADDRESS", words.addresses, "where the messages go")->type_name("");
  AddMailOptions(*send, words);
  AddTelling(*send, words);
  return send;
}

CLI::App* AddCollect(CLI::App& app, Words& words) {
  CLI::App* collect = app.add_subcommand(
      "collect", "Mail filter: keep the message on standard input in the spool and restore each set once it is "
                 "whole (exit 0; 75 when the mail system must deliver it again)");
  AddSpool(*collect, words);
  AddInto(*collect, words, "restore the files into DIR (else ~/Dovetrax)");
  AddTelling(*collect, words);
  return collect;
}

CLI::App* AddSets(CLI::App& app, Words& words) {
  CLI::App* sets = app.add_subcommand("sets", "List the sets the spool of the mail filter holds");
  AddSpool(*sets, words);
  sets->add_option("--expire", words.expire, "remove the sets whose newest part is older than DAYS")
      ->type_name("DAYS");
  return sets;
}

// The usage lines show the file arguments as needed. CLI11 holds them
// optional only because the names after "--" are set aside before it reads
// the words; the checks after the parse ask for them.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_option_usage(const CLI::Option* option) const override {
    std::string usage = make_option_name(option, true);
    if (option->get_expected_max() > 1) usage += "...";
    return usage;
  }
};

CommandLine UsageError(std::string reason) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.text = std::move(reason);
  return line;
}

// The reason for CLI11's own errors, in one line.
std::string ReasonOf(const CLI::ParseError& error, const CLI::App& app) {
  std::string what = error.what();
  const std::vector<CLI::App*> commands = app.get_subcommands();
  if (commands.empty()) {
    const std::vector<std::string> rest = app.remaining();
    if (rest.empty()) return "a command is needed: split, recover, send, collect or sets";
    if (rest.front().starts_with("-")) return "unknown option: " + rest.front();
    return "unknown command: " + rest.front();
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !commands.front()->remaining().empty()) {
    return "unexpected argument: " + commands.front()->remaining().front();
  }
  for (char& c : what) {
    if (c == '\n') c = ' ';
  }
  return what;
}

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::optional<std::string> TooLong(const std::string& name) {
  if (name.size() <= kMostNameLength) return std::nullopt;
  return "name longer than 255 characters: " + name.substr(0, 40) + "...";
}

// The addresses and the mail options, into `options`; a reason when one
// does not hold.
std::optional<std::string> CheckMail(const Words& words, const std::vector<std::string>& addresses,
                                     MailOptions& options) {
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

CommandLine CheckSplit(Words& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kSplit;
  std::vector<std::string> files = after_options;
  if (!words.file.empty()) files.insert(files.begin(), words.file);
  if (files.empty()) return UsageError("split needs a FILE");
  if (files.size() > 1) return UsageError("unexpected argument: " + files[1]);
  words.file = files.front();
  if (auto reason = TooLong(words.file)) return UsageError(*reason);
  line.split.file = ShortText(words.file);
  if (!words.kbytes.empty()) {
    const std::optional<std::int32_t> k = ParseWholeNumber(words.kbytes);
    if (!k || *k < 1 || *k > kMostKBytes) {
      return UsageError("K-bytes must be a whole number from 1 to 255: " + words.kbytes);
    }
    line.split.k = static_cast<std::uint8_t>(*k);
  }
  if (words.addressee) {
    // It goes into every part as a line of its own: a line end or an escape
    // in it would add lines to each message.
    if (!IsPrintableAscii(*words.addressee)) {
      return UsageError("the addressee may hold printable ASCII characters only: " + *words.addressee);
    }
    if (words.addressee->size() > kMostAddresseeLength) {
      return UsageError("the addressee is longer than 43 characters: " + *words.addressee);
    }
    ShortText addressee = UpperText(ShortText(*words.addressee));
    TrimText(addressee);
    if (addressee.empty()) return UsageError("--to needs an addressee");
    line.split.addressee = addressee;
  }
  line.split.block = words.block;
  line.split.force = words.force;
  if (!words.parity.empty()) {
    const std::optional<std::int32_t> parity = ParseWholeNumber(words.parity);
    if (!parity || *parity < 1 || *parity > static_cast<std::int32_t>(kMostParity)) {
      return UsageError("parity must be a whole number from 1 to 64: " + words.parity);
    }
    if (line.split.k < kSmallestParityK) {
      return UsageError("parity needs K-bytes of 4 or more, for a parity part and its manifest: -k " +
                        std::to_string(line.split.k));
    }
    line.split.parity = static_cast<std::uint32_t>(*parity);
  }
  if (words.into && words.into->empty()) return UsageError("--into needs a folder");
  line.split.into = words.into.value_or("");
  if (words.mail.empty() && (words.from || words.sendmail)) return UsageError("--from and --sendmail need --mail");
  if (auto reason = CheckMail(words, words.mail, line.split.mail_options)) return UsageError(*reason);
  line.split.mail = words.mail;
  return line;
}

CommandLine CheckSend(Words& words, const std::vector<std::string>& after_options, bool ended) {
  CommandLine line;
  line.action = CommandLine::Action::kSend;
  if (words.addresses.empty()) return UsageError("send needs an ADDRESS, then -- and the part FILEs");
  if (!ended || after_options.empty()) return UsageError("send needs -- and the part FILEs after the addresses");
  if (auto reason = CheckMail(words, words.addresses, line.send.mail_options)) return UsageError(*reason);
  line.send.addresses = words.addresses;
  for (const std::string& file : after_options) {
    if (auto reason = TooLong(file)) return UsageError(*reason);
    line.send.files.emplace_back(file);
  }
  return line;
}

std::optional<std::string> CheckFolder(const std::optional<std::string>& folder, const char* option) {
  if (folder && folder->empty()) return std::string(option) + " needs a folder";
  return std::nullopt;
}

CommandLine CheckCollect(const Words& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kCollect;
  if (!after_options.empty()) return UsageError("unexpected argument: " + after_options.front());
  if (auto reason = CheckFolder(words.spool, "--spool")) return UsageError(*reason);
  if (auto reason = CheckFolder(words.into, "--into")) return UsageError(*reason);
  line.collect.spool = words.spool.value_or("");
  line.collect.into = words.into.value_or("");
  return line;
}

CommandLine CheckSets(const Words& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kSets;
  if (!after_options.empty()) return UsageError("unexpected argument: " + after_options.front());
  if (auto reason = CheckFolder(words.spool, "--spool")) return UsageError(*reason);
  line.sets.spool = words.spool.value_or("");
  if (!words.expire.empty()) {
    const std::optional<std::int32_t> days = ParseWholeNumber(words.expire);
    if (!days || *days < 0) return UsageError("--expire needs a whole number of days: " + words.expire);
    line.sets.expire = true;
    line.sets.expire_days = static_cast<std::uint32_t>(*days);
  }
  return line;
}

CommandLine CheckRecover(Words& words, const std::vector<std::string>& after_options) {
  CommandLine line;
  line.action = CommandLine::Action::kRecover;
  words.names.insert(words.names.end(), after_options.begin(), after_options.end());
  if (words.names.empty()) return UsageError("recover needs a NAME or the FILEs that hold the parts");
  for (const std::string& name : words.names) {
    if (auto reason = TooLong(name)) return UsageError(*reason);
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

}  // namespace

std::string VersionLine() { return "dovetrax " DOVETRAX_VERSION; }

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app("Dovetrax: files as numbered text parts for message systems that carry only plain text.\n"
               "Without a command it runs full screen in the terminal.",
               "dovetrax");
  app.formatter(std::make_shared<UsageFormatter>());
  app.set_version_flag("--version", VersionLine());
  app.require_subcommand(1);
  Words words;
  CLI::App* split = AddSplit(app, words);
  CLI::App* recover = AddRecover(app, words);
  CLI::App* send = AddSend(app, words);
  CLI::App* collect = AddCollect(app, words);
  CLI::App* sets = AddSets(app, words);
  // What follows "--" are names, whatever they look like; CLI11 sees only
  // the words before it.
  std::vector<std::string> options(argv + 1, argv + argc);
  std::vector<std::string> after_options;
  const auto end = std::find(options.begin(), options.end(), "--");
  const bool ended = end != options.end();
  if (ended) after_options.assign(std::next(end), options.end());
  options.erase(end, options.end());
  // CLI11 takes a vector of words last first.
  std::reverse(options.begin(), options.end());
  try {
    app.parse(options);
  } catch (const CLI::CallForHelp&) {
    CommandLine line;
    line.action = CommandLine::Action::kHelp;
    line.text = app.help();  // a command's help, named "dovetrax split"
    return line;
  } catch (const CLI::CallForVersion&) {
    CommandLine line;
    line.action = CommandLine::Action::kVersion;
    line.text = VersionLine() + "\n";
    return line;
  } catch (const CLI::ParseError& error) {
    return UsageError(ReasonOf(error, app));
  }
  CommandLine line = UsageError("a command is needed: split, recover, send, collect or sets");
  if (split->parsed()) line = CheckSplit(words, after_options);
  if (recover->parsed()) line = CheckRecover(words, after_options);
  if (send->parsed()) line = CheckSend(words, after_options, ended);
  if (collect->parsed()) line = CheckCollect(words, after_options);
  if (sets->parsed()) line = CheckSets(words, after_options);
  line.verbosity = words.quiet ? Verbosity::kQuiet : words.verbose ? Verbosity::kVerbose : Verbosity::kNormal;
  return line;
}

}  // namespace dovetrax
