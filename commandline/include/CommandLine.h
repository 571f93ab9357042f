/*=========================================================================

  Program:   Fish animation programs
  Module:    CommandLine.h

=========================================================================*/
/**
 * The command line of a command that takes options (pelagrin-swim,
 * pelagrin-record): CLI11 splits it into options and the other arguments,
 * and every mistake comes back as one line in the commands' own words:
 *
 *   unknown option '--size'
 *   --cycles needs a whole number from 1 to 1000, not 'two'
 *   --fish-length needs a positive number, not '-2'
 *   --save-as needs a file name
 *
 * An option given twice keeps its last value. There is no built-in help
 * flag: a command that takes --help declares it as a flag of its own.
 */

#ifndef CommandLine_h
#define CommandLine_h

#include <memory>
#include <string>
#include <vector>

class CommandLine
{
public:
  CommandLine();
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  /**
   * A flag, such as "--no-path" or "-h,--help": value becomes true when it
   * is given.
   */
  void AddFlag(const std::string& names, bool& value);

  /**
   * An option that takes a whole number from least (1 unless given) to
   * limit, written as nothing but digits: "--cycles N".
   */
  void AddWholeNumber(const std::string& name, int limit, int& value, int least = 1);

  /**
   * An option that takes a finite number greater than 0: "--fish-length L".
   */
  void AddPositiveNumber(const std::string& name, double& value);

  /**
   * An option that takes a text, such as a file name: "--save-as OUT.csv".
   */
  void AddText(const std::string& name, std::string& value);

  /**
   * Splits argv (as main receives it). The arguments that are no option go
   * to arguments, in order. False, with the first mistake in error, for a
   * command line that is not one; the values of the options that were
   * read are set either way.
   */
  bool Parse(int argc, char* argv[], std::vector<std::string>& arguments, std::string& error);

  /**
   * Whether the option of that name was given.
   */
  bool Given(const std::string& name) const;

private:
  struct Internals;
  std::unique_ptr<Internals> Inside;
};

/**
 * What a command answers before it runs, once its command line is parsed:
 * for one that is not a command line (parsed false), the tool's name and
 * the mistake on standard error and status 2; for --help, the usage on
 * standard output and status 0; otherwise -1, and the command runs.
 */
int AnswerBeforeRunning(
  const char* tool, bool parsed, bool help, const std::string& error, const std::string& usage);

#endif
