/*=========================================================================

  Program:   Fish animation programs
  Module:    CommandLine.cxx

=========================================================================*/
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Decides which reader Parse applies to an option's text once the whole line is split:
// ReadWholeNumber, ReadPositiveNumber or ReadText.
enum class ValueKind
{
  WholeNumber,
  PositiveNumber,
  Text
};

// An option that takes a value. CLI11 keeps the value's text; it is read
// into the command's variable once the whole line has been split, so that
// every mistake gets the command's own words.
struct ValuedOption
{
  std::string Name;
  ValueKind Kind;
  // Only AddWholeNumber sets Least and Limit; with the defaults 1 and 0, no number passes the
  // range check.
  int Least = 1;
  int Limit = 0;
  // Only the pointer that matches Kind is set, and the reader writes the accepted value through
  // it.
  int* Whole = nullptr;
  double* Real = nullptr;
  std::string* Text = nullptr;
  // CLI11 stores the raw text here; it stays empty when the option is given with no value, which
  // expected(0, 1) allows.
  std::string Given;
  CLI::Option* Option = nullptr;
};

// The argument after the last occurrence of an option, as the user wrote
// it; empty when there is none.
std::string ArgumentAfter(int argc, char* argv[], const std::string& name)
{
  // Starts at argc - 2 so that argv[i + 1] always exists, and walks backwards so the last
  // occurrence wins, as TakeLast does.
  for (int i = argc - 2; i >= 1; --i)
  {
    if (argv[i] == name)
    {
      return argv[i + 1];
    }
  }
  return std::string();
}

// What the user gave the option (its value, or the argument that stood
// where the value belonged), quoted for a message.
std::string NotWhatWasGiven(const ValuedOption& option, int argc, char* argv[])
{
  // With no value taken, the word that followed the option stands in. For example, "--cycles
  // --fish-length" reports "not '--fish-length'", and a trailing "--cycles" adds nothing.
  const std::string given =
    option.Given.empty() ? ArgumentAfter(argc, argv, option.Name) : option.Given;
  return given.empty() ? std::string() : ", not '" + given + "'";
}

bool ReadWholeNumber(const ValuedOption& option, int argc, char* argv[], std::string& error)
{
  const std::string& digits = option.Given;
  // Digits only, so signs, spaces and "two" are refused. At most 9 digits keeps atoi within int:
  // 999,999,999 is below 2,147,483,647.
  const bool whole = !digits.empty() && digits.size() <= 9 &&
    digits.find_first_not_of("0123456789") == std::string::npos;
  const int number = whole ? std::atoi(digits.c_str()) : 0;
  if (number < option.Least || number > option.Limit)
  {
    error = option.Name + " needs a whole number from " + std::to_string(option.Least) + " to " +
      std::to_string(option.Limit) + NotWhatWasGiven(option, argc, argv);
    return false;
  }
  *option.Whole = number;
  return true;
}

bool ReadPositiveNumber(const ValuedOption& option, int argc, char* argv[], std::string& error)
{
  const char* text = option.Given.c_str();
  char* end = nullptr;
  // strtod must consume the whole text, so "2m" fails. isfinite refuses "inf" and overflowing
  // values, and the final test refuses 0 and "-2".
  const double number = option.Given.empty() ? 0.0 : std::strtod(text, &end);
  if (option.Given.empty() || *end != '\0' || !std::isfinite(number) || !(number > 0.0))
  {
    error = option.Name + " needs a positive number" + NotWhatWasGiven(option, argc, argv);
    return false;
  }
  *option.Real = number;
  return true;
}

bool ReadText(const ValuedOption& option, std::string& error)
{
  if (option.Given.empty())
  {
    error = option.Name + " needs a file name";
    return false;
  }
  *option.Text = option.Given;
  return true;
}
} // namespace

struct CommandLine::Internals
{
  CLI::App App;
  std::vector<std::unique_ptr<ValuedOption>> Options;
  std::vector<std::string> Arguments;

  // Each option sits behind a unique_ptr so its address stays put as the vector grows, because
  // CLI11 keeps a reference to its Given.
  ValuedOption& Add(const std::string& name, ValueKind kind)
  {
    this->Options.push_back(std::make_unique<ValuedOption>());
    ValuedOption& option = *this->Options.back();
    option.Name = name;
    option.Kind = kind;
    // A missing value is the command's mistake to word, not CLI11's.
    option.Option = this->App.add_option(name, option.Given)
                      ->expected(0, 1)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return option;
  }
};

//------------------------------------------------------------------------------
CommandLine::CommandLine()
  : Inside(std::make_unique<Internals>())
{
  // Called with no names, this removes CLI11's own -h/--help, so a command declares --help itself
  // through AddFlag.
  this->Inside->App.set_help_flag();
  // Unknown options are kept aside and reported in the command's words.
  this->Inside->App.allow_extras(true);
  // Every argument that is not an option gathers here, in order.
  this->Inside->App.add_option("arguments", this->Inside->Arguments);
}

//------------------------------------------------------------------------------
CommandLine::~CommandLine() = default;

//------------------------------------------------------------------------------
void CommandLine::AddFlag(const std::string& names, bool& value)
{
  this->Inside->App.add_flag(names, value);
}

//------------------------------------------------------------------------------
void CommandLine::AddWholeNumber(const std::string& name, int limit, int& value, int least)
{
  ValuedOption& option = this->Inside->Add(name, ValueKind::WholeNumber);
  option.Least = least;
  option.Limit = limit;
  option.Whole = &value;
}

//------------------------------------------------------------------------------
void CommandLine::AddPositiveNumber(const std::string& name, double& value)
{
  this->Inside->Add(name, ValueKind::PositiveNumber).Real = &value;
}

//------------------------------------------------------------------------------
void CommandLine::AddText(const std::string& name, std::string& value)
{
  this->Inside->Add(name, ValueKind::Text).Text = &value;
}

//------------------------------------------------------------------------------
bool CommandLine::Parse(
  int argc, char* argv[], std::vector<std::string>& arguments, std::string& error)
{
  try
  {
    this->Inside->App.parse(argc, argv);
  }
  catch (const CLI::ParseError& failure)
  {
    error = failure.what();
    return false;
  }
  arguments = this->Inside->Arguments;
  // A lone "-" is let through as a plain argument; anything longer that starts with '-' is an
  // unknown option.
  for (const std::string& extra : this->Inside->App.remaining())
  {
    if (extra.size() > 1 && extra[0] == '-')
    {
      error = "unknown option '" + extra + "'";
      return false;
    }
  }
  // Options are read in the order they were added, so the first bad one in that order is reported.
  // The ones read before it keep their new values.
  for (const auto& option : this->Inside->Options)
  {
    // An option that was not given leaves the caller's variable at its default.
    if (option->Option->count() == 0)
    {
      continue;
    }
    const bool read = option->Kind == ValueKind::WholeNumber
      ? ReadWholeNumber(*option, argc, argv, error)
      : option->Kind == ValueKind::PositiveNumber ? ReadPositiveNumber(*option, argc, argv, error)
                                                  : ReadText(*option, error);
    if (!read)
    {
      return false;
    }
  }
  return true;
}

//------------------------------------------------------------------------------
bool CommandLine::Given(const std::string& name) const
{
  for (const auto& option : this->Inside->Options)
  {
    if (option->Name == name)
    {
      return option->Option->count() > 0;
    }
  }
  return false;
}

//------------------------------------------------------------------------------
int AnswerBeforeRunning(
  const char* tool, bool parsed, bool help, const std::string& error, const std::string& usage)
{
  if (!parsed)
  {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return 2;
  }
  if (help)
  {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  // -1 is the caller's signal to go on and run the command.
  return -1;
}
