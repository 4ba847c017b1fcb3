// Each command's options, declared to CLI11: the names, the help lines and
// the fields of CommandWords they fill.
#include "cli/command_options.h"

#include <CLI/CLI.hpp>

namespace dovetrax {

namespace {

// -q and -v, on every command that reports.
void AddTelling(CLI::App& command, CommandWords& words) {
  // Both flags bind to fields of `words` by reference, so `words` has to outlive the parse that
  // fills them.
  CLI::Option* quiet = command.add_flag("-q,--quiet", words.quiet, "tell only failures and the outcome");
  // Giving -q and -v together is a parse error, so ParseCommandLine, which tests quiet first,
  // never has to choose between them.
  command.add_flag("-v,--verbose", words.verbose, "tell every part file too")->excludes(quiet);
}

// --spool DIR, on the commands of the mail filter.
void AddSpool(CLI::App& command, CommandWords& words) {
  // An optional field stays unset when the option is not given, which keeps "not given" apart from
  // an empty value.
  command.add_option("--spool", words.spool,
                     "the spool of the mail filter (else $XDG_STATE_HOME/dovetrax, else ~/.local/state/dovetrax)")
      ->type_name("DIR");
}

// --into DIR (-C DIR), on the commands that write files.
void AddInto(CLI::App& command, CommandWords& words, const char* what) {
  // The caller passes the help line because the default differs: the current folder for split and
  // recover, ~/Dovetrax for collect.
  command.add_option("-C,--into", words.into, what)->type_name("DIR");
}

// --from and --sendmail, on the commands that mail.
void AddMailOptions(CLI::App& command, CommandWords& words) {
  command.add_option("--from", words.from, "the sender's ADDRESS, for From: and sendmail -f")->type_name("ADDRESS");
  command.add_option("--sendmail", words.sendmail,
                     "the PROGRAM that takes each message, as sendmail -oi -- ADDRESS... "
                     "(else DOVETRAX_SENDMAIL, else /usr/sbin/sendmail)")
      ->type_name("PROGRAM");
}

}  // namespace

// `app` owns the command returned; ParseCommandLine later asks it with parsed() whether this is
// the one the user gave.
CLI::App* AddSplit(CLI::App& app, CommandWords& words) {
  CLI::App* split = app.add_subcommand("split", "Convert FILE and cut it into the part files NAME.!1, NAME.!2, ...");
  // Not marked as required: for "split -- -odd.txt" the parser sees no FILE at all, since the name
  // was set aside before the parse.
  split->add_option("FILE", words.file, "the file to send")->type_name("");
  // Bound to a string, so CLI11 accepts "abc" or "300" here; the range in the help line is a
  // matter for the checks after the parse.
  split->add_option("-k,--kbytes", words.kbytes, "K-bytes for each part, 1 to 255 (60 when not given)")
      ->type_name("KBYTES");
  CLI::Option* to = split->add_option("--to", words.addressee, "wrap every part as a message to ADDRESSEE");
  to->type_name("ADDRESSEE");
  // The pointer from --to is needed here: --block without an addressee then fails in the parse
  // itself.
  split->add_flag("--block", words.block, "put all parts into one file NAME.BLK")->needs(to);
  split->add_option("--parity", words.parity,
                    "also write parity parts NAME.!P1, ..., so that a recover rebuilds any P lost or damaged parts "
                    "of each group (P 1 to 64; K-bytes of 4 or more)")
      ->type_name("P");
  AddInto(*split, words, "write the part files into DIR instead of the current folder");
  // A vector option would otherwise take every plain word after it, and "--mail ADDRESS
  // report.txt" would swallow FILE as a second address. Now each --mail takes one word, and
  // repeating it adds more.
  split->add_option("--mail", words.mail, "then mail every part file as a message of its own to ADDRESS (repeatable)")
      ->type_name("ADDRESS")
      ->allow_extra_args(false);
  AddMailOptions(*split, words);
  split->add_flag("--force", words.force, "replace part files that hold parts of another file");
  AddTelling(*split, words);
  return split;
}

CLI::App* AddRecover(CLI::App& app, CommandWords& words) {
  CLI::App* recover = app.add_subcommand(
      "recover", "Rebuild the file from NAME.!1, NAME.!2, ... or from the parts in the FILEs, any names, any order");
  recover->add_option("NAME_OR_FILES", words.names,
                      "NAME, or the files that hold the parts: - reads standard input, a folder its files "
                      "(a Maildir's new/ and cur/)")
      ->type_name("");
  // Stored in the negative, the opposite of RecoverCommand::unpack, which starts as true.
  recover->add_flag("--no-unpack", words.no_unpack, "leave a ZIP or ARJ archive packed");
  AddInto(*recover, words, "restore the file into DIR instead of the current folder");
  AddTelling(*recover, words);
  return recover;
}

CLI::App* AddSend(CLI::App& app, CommandWords& words) {
  CLI::App* send = app.add_subcommand("send", "Mail part files that are there, each as a message to every ADDRESS: "
                                              "dovetrax send ADDRESS... -- FILE...");
  // Takes every plain word before "--", so a file name written there counts as an address. The
  // files have no option of their own: they arrive as the names after "--".
  send->add_option("ADDRESS", words.addresses, "where the messages go")->type_name("");
  AddMailOptions(*send, words);
  AddTelling(*send, words);
  return send;
}

CLI::App* AddCollect(CLI::App& app, CommandWords& words) {
  CLI::App* collect = app.add_subcommand(
      "collect", "Mail filter: keep the message on standard input in the spool and restore each set once it is "
                 "whole (exit 0; 75 when the mail system must deliver it again)");
  // With no positional declared, a stray word ends in the "unexpected argument" error of ReasonOf.
  AddSpool(*collect, words);
  AddInto(*collect, words, "restore the files into DIR (else ~/Dovetrax)");
  AddTelling(*collect, words);
  return collect;
}

CLI::App* AddSets(CLI::App& app, CommandWords& words) {
  CLI::App* sets = app.add_subcommand("sets", "List the sets the spool of the mail filter holds");
  AddSpool(*sets, words);
  // Kept as text for the checks. SetsCommand has a flag beside the number of days, because 0 days
  // is also its default.
  sets->add_option("--expire", words.expire, "remove the sets whose newest part is older than DAYS")
      ->type_name("DAYS");
  // AddTelling is not called, so `sets` knows no -q or -v and its verbosity stays kNormal.
  return sets;
}

}  // namespace dovetrax
