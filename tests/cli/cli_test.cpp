// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real pondera-calc executable and checks what it prints and how
// it exits.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

using Outcome = CommandOutcome;

class CalcTest : public testing::Test {
 protected:
  // Runs pondera-calc with `args` (already quoted) in the temporary folder,
  // with `input` on standard input.
  Outcome Calc(const std::string& args, const std::string& input = "",
               const std::string& env = "") {
#ifdef _WIN32
    // cmd.exe, without the POSIX tools; `env` is for POSIX systems only.
    (void)env;
    return RunCommand(Quote(PONDERA_CALC) + " " + args, folder_.Path(), input);
#else
    return Shell(env + "$CALC " + args, input);
#endif
  }
#ifndef _WIN32
  // Runs the sh script `command` in the temporary folder, with $CALC naming
  // pondera-calc.
  Outcome Shell(const std::string& command, const std::string& input = "") {
    return RunCommand("CALC=" + Quote(PONDERA_CALC_LAUNCHER " " PONDERA_CALC) + "; " + command,
                      folder_.Path(), input);
  }
#endif
  std::string Table() { return "--table " + Quote(PONDERA_PERIODIC_TXT) + " "; }

  TempFolder folder_;
};

TEST_F(CalcTest, OneLinePerFormulaFromArguments) {
  const Outcome r = Calc(Table() + "H2O CuSO4.5H2O NaCl");
  EXPECT_EQ(r.out, "H2O\t18.02\nCuSO4.5H2O\t249.69\nNaCl\t58.44\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(CalcTest, ErrorsAndEmptyFormulas) {
  const Outcome r = Calc(Table() + "H2O Xx " + Quote("") + " . +++");
  EXPECT_EQ(r.out, "H2O\t18.02\nXx\tERROR!\n\t\n.\tERROR!\n+++\tERROR!\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CalcTest, StandardInputLinesWithTheirLineEnds) {
  const Outcome r = Calc(Table() + "--tokens", "H2O\r\nCa(OH)2\n\nNaCl");
  EXPECT_EQ(r.out, "H2O\t18.02\t2H O\nCa(OH)2\t74.09\tCa ( O H ) 2\n\t\t\nNaCl\t58.44\tNa Cl\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(CalcTest, ChecklistLinesAsTheyStand) {
  const Outcome r = Calc(Table() + "--checklist CuSO4.5H2O Xx");
  EXPECT_EQ(r.out,
            "CuSO4.5H2O\t249.69\n"
            "\tTotal: 21 atoms/groups\n"
            "\t \n"
            "\t10 H  ( Hydrogen)\n"
            "\t9 O  ( Oxygen)\n"
            "\t1 S  ( Sulfur)\n"
            "\t1 Cu ( Copper)\n"
            "Xx\tERROR!\n");
}

TEST_F(CalcTest, ErrorReasonsGoToStandardError) {
  // From standard input, whose bytes reach the program as they are on every
  // system: a command line may pass through another code page first.
  const Outcome r = Calc(Table(), "H2O\nFe3+\nCuSO4·5H2O\nXx\n");
  EXPECT_EQ(r.out, "H2O\t18.02\nFe3+\tERROR!\nCuSO4·5H2O\t249.69\nXx\tERROR!\n");
  EXPECT_EQ(r.err,
            "pondera-calc: formula \"Fe3+\": \"+\" at character 4 follows the number 3, so it is "
            "unclear whether 3 is the charge or a count: write Fe^3+ for a charge of 3+, or Fe3^+ "
            "for a count of 3 and a charge of 1+\n"
            "pondera-calc: formula \"Xx\": \"Xx\" at character 1 is not in the element table\n");
  EXPECT_EQ(r.status, 1);
}

// A line pasted from anywhere: its error line shows every control and
// format character by its code, so it neither sets the terminal's title nor
// turns the line round, and a zero byte does not end it.
TEST_F(CalcTest, ErrorLinesAreSafeToPrint) {
  const Outcome r = Calc(Table(), std::string("Fe3+\x1b]0;pwned\x07\nH2O\xe2\x80\xae\nH\0O\n", 26));
  EXPECT_EQ(r.err,
            "pondera-calc: formula \"Fe3+<U+001B>]0;pwned<U+0007>\": \"+\" at character 4 "
            "follows the number 3, so it is unclear whether 3 is the charge or a count: write "
            "Fe^3+ for a charge of 3+, or Fe3^+ for a count of 3 and a charge of 1+\n"
            "pondera-calc: formula \"H2O<U+202E>\": U+202E at character 4 cannot appear in a "
            "formula\n"
            "pondera-calc: formula \"H<U+0000>O\": U+0000 at character 2 cannot appear in a "
            "formula\n");
}

// A file saved as UTF-16 (by some Windows editors, with its byte-order mark
// or without) is told once, at the line where it begins, with the way to
// convert it; the formulas before it are written.
TEST_F(CalcTest, UnicodeTextThatIsNotUtf8IsToldOnce) {
  const std::string text = "H2O\r\nFe3+\r\n";
  std::string little, big;
  for (char c : text) {
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
  }
  struct Case {
    const char* name;
    std::string input;
    std::string err;
  } cases[] = {
      {"with its byte-order mark", "\xFF\xFE" + little,
       "line 1 is UTF-16 (little-endian) text, not UTF-8; convert it first, for example with "
       "iconv -f UTF-16 -t UTF-8"},
      {"without", little,
       "line 1 looks like UTF-16 (little-endian) text, not UTF-8; convert it first, for example "
       "with iconv -f UTF-16LE -t UTF-8"},
      {"big-endian, after a line of UTF-8", "NaCl\n" + big,
       "line 2 looks like UTF-16 (big-endian) text, not UTF-8; convert it first, for example "
       "with iconv -f UTF-16BE -t UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Calc(Table(), c.input);
    EXPECT_EQ(r.out, c.input.starts_with("NaCl") ? "NaCl\t58.44\n" : "");
    EXPECT_EQ(r.err, "pondera-calc: standard input: " + c.err + "\n");
    EXPECT_EQ(r.status, 2);
  }
}

TEST_F(CalcTest, TableFromTheCurrentFolderAndLoadFailures) {
  folder_.Write("periodic.txt", "H  1 Hydrogen\r\nO  16 Oxygen\r\n");
  Outcome r = Calc("H2O");
  EXPECT_EQ(r.out, "H2O\t18.00\n");
  EXPECT_EQ(r.status, 0);

  r = Calc("--table missing.txt H2O");
  // Each formula's reason then names the table that was looked for.
  EXPECT_EQ(r.err,
            "pondera-calc: missing.txt: File not found.\n"
            "pondera-calc: formula \"H2O\": \"H\" at character 1 is unknown: no element "
            "table was loaded from " +
                (folder_.Path() / "missing.txt").string() + "\n");
  EXPECT_EQ(r.out, "H2O\tERROR!\n");
  EXPECT_EQ(r.status, 2);
}

// Labelled atoms weigh their isotopes from the isotope table beside the
// element table, read only once a formula has a label; without one, only
// the labelled formulas fail, each saying why.
TEST_F(CalcTest, IsotopeLabelsReadTheIsotopeTableBesideTheElementTable) {
  folder_.Write("periodic.txt", "H  1 Hydrogen\r\nC  12 Carbon\r\nO  16 Oxygen\r\n");
  Outcome r = Calc("CO2 [13C]O2 D2O");
  EXPECT_EQ(r.out, "CO2\t44.00\n[13C]O2\tERROR!\nD2O\tERROR!\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pondera-calc: formula \"[13C]O2\": \"13C\" at character 2 is an isotope, "
                       "and there is no isotope table: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("formula \"CO2\""), std::string::npos) << r.err;

  folder_.Write("isotopes.txt",
                "H 2 2.01410177812 0.0000000004 0.000115\nC 13 13.00335483507 "
                "0.00000000023 0.0107\nO 16 15.99491461957 0.00000000017 "
                "0.99757\n");
  r = Calc("CO2 [13C]O2 ^13CO2 D2O [99C]");
  EXPECT_EQ(r.out, "CO2\t44.00\n[13C]O2\t45.00\n^13CO2\t45.00\nD2O\t20.03\n[99C]\tERROR!\n");
  EXPECT_EQ(r.err,
            "pondera-calc: formula \"[99C]\": \"99C\" at character 2 is not an isotope in the "
            "isotope table: the isotopes of C have mass numbers 13\n");
}

// The first rows of the shipped table, with carbon's weight as a user might
// mistype it.
std::string TableWithCarbonWeight(const std::string& weight) {
  return "H  1.00794 Hydrogen\r\nHe 4.002602 Helium\r\nLi 6.941 Lithium\r\n"
         "Be 9.0121831 Beryllium\r\nB  10.811 Boron\r\nC  " +
         weight + " Carbon\r\nN  14.0067 Nitrogen\r\nO  15.9994 Oxygen\r\n";
}

TEST_F(CalcTest, BadRowSaysWhereAndTakesNoPart) {
  struct Case {
    const char* fault;
    std::string table;
    const char* message;
  } cases[] = {
      {"a decimal comma", TableWithCarbonWeight("12,0107"), "Invalid numeric input."},
      {"a weight too large to store", TableWithCarbonWeight("12.0107E39"),
       "Floating point overflow."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string path = folder_.Write("periodic.txt", c.table);
    for (const std::string& table : {std::string("periodic.txt"), path}) {
      const Outcome r = Calc("--table " + Quote(table) + " CH4 LiH B2H6 C");
      const std::string why =
          "\"C\" at character 1 is not in the element table, which did not "
          "load completely from " +
          path + "\n";
      EXPECT_EQ(r.err, "pondera-calc: " + table + ":6: " + c.message + "\n" +
                           "pondera-calc: formula \"CH4\": " + why +
                           "pondera-calc: formula \"C\": " + why);
      EXPECT_EQ(r.out, "CH4\tERROR!\nLiH\t7.95\nB2H6\t27.67\nC\tERROR!\n");
      EXPECT_EQ(r.status, 2);
    }
    const Outcome list = Calc("--list");
    EXPECT_EQ(list.out.substr(list.out.rfind('\n', list.out.size() - 2) + 1),
              "5\tB \t10.811\t Boron\n");
  }
}

// FIFOs and /dev/zero are POSIX matters.
#ifndef _WIN32
TEST_F(CalcTest, TableThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo((folder_.Path() / "fifo").c_str(), 0600), 0) << "cannot make a FIFO";
  std::filesystem::create_directory(folder_.Path() / "folder");
  const struct {
    const char* table;
    const char* message;
  } cases[] = {{"fifo", "Not a regular file."},
               {"/dev/zero", "Not a regular file."},
               {"folder", "File access denied."}};
  for (const auto& [table, message] : cases) {
    SCOPED_TRACE(table);
    const Outcome r = Calc("--table " + std::string(table) + " H2O");
    const std::string path =
        table[0] == '/' ? std::string(table) : (folder_.Path() / table).string();
    EXPECT_EQ(r.err, "pondera-calc: " + std::string(table) + ": " + message + "\n" +
                         "pondera-calc: formula \"H2O\": \"H\" at character 1 is unknown: no "
                         "element table was loaded from " +
                         path + "\n");
    EXPECT_EQ(r.out, "H2O\tERROR!\n");
    EXPECT_EQ(r.status, 2);
  }
  // Found without --table, too.
  std::filesystem::remove(folder_.Path() / "fifo");
  ASSERT_EQ(mkfifo((folder_.Path() / "periodic.txt").c_str(), 0600), 0);
  const Outcome r = Calc("H2O", "", "env HOME=/nonexistent XDG_DATA_HOME=/nonexistent ");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "pondera-calc: periodic.txt: Not a regular file.\n");
  EXPECT_EQ(r.status, 2);
}
#endif

// The user's table folder follows the XDG rules, which are POSIX matters.
#ifndef _WIN32
TEST_F(CalcTest, WhichTableFallsBackToTheUsersTable) {
  std::filesystem::create_directories(folder_.Path() / "data/pondera");
  folder_.Write("data/pondera/periodic.txt", "H  2 Heavy\r\n");
  const std::string env = "env XDG_DATA_HOME=" + Quote((folder_.Path() / "data").string()) + " ";
  const std::string user = (folder_.Path() / "data/pondera/periodic.txt").string();

  Outcome r = Calc("--which-table", "", env);
  EXPECT_EQ(r.out, user + "\n");
  r = Calc("H2", "", env);
  EXPECT_EQ(r.out, "H2\t4.00\n");

  // A table in the current folder always wins; --table wins over both.
  folder_.Write("periodic.txt", "H  1 Hydrogen\r\n");
  r = Calc("--which-table", "", env);
  EXPECT_EQ(r.out, "periodic.txt\n");
  r = Calc("--table other.txt --which-table", "", env);
  EXPECT_EQ(r.out, "other.txt\n");
  EXPECT_EQ(Calc("--which-table H2O", "", env).status, 2);
}
#endif

TEST_F(CalcTest, RaisedErrorGoesToStandardError) {
  folder_.Write("big.txt", "Bg 1E38 Big\r\nH  1 Hydrogen\r\n");
  const Outcome r = Calc("--table big.txt Bg2 H");
  EXPECT_EQ(r.out, "Bg2\tERROR!\nH\t1.00\n");
  EXPECT_EQ(r.err, "pondera-calc: formula \"Bg2\": Floating point overflow.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CalcTest, ListPrintsTheTable) {
  folder_.Write("t.txt", "H  1.008 Hydrogen\r\nHe4.002602 Helium\r\nX\r\n");
  const Outcome r = Calc("--table t.txt --list");
  EXPECT_EQ(r.out.substr(0, 50), "1\tH \t1.008\t Hydrogen\n2\tHe\t4.002602\t Helium\n3\tX\t0\t\n");
  EXPECT_EQ(r.out.substr(r.out.size() - 8), "143\t\t0\t\n");
  EXPECT_EQ(r.status, 0);
  // Weights near the top of the stored range print in full.
  folder_.Write("top.txt", "Bg 1.6E38 Big\r\nMx 170141183460314489226776631181521715200 Max\r\n");
  const Outcome top = Calc("--table top.txt --list");
  EXPECT_EQ(top.out.substr(0, 47), "1\tBg\t1.6e+38\t Big\n2\tMx\t1.701411834603e+38\t Max\n");
  EXPECT_EQ(top.status, 0);
  const Outcome full = Calc(Table() + "--list");
  EXPECT_EQ(std::count(full.out.begin(), full.out.end(), '\n'), 143);
  EXPECT_NE(full.out.find("29\tCu\t63.546\t Copper\n"), std::string::npos);
}

TEST_F(CalcTest, GramsAndMolesThroughTheQuantityFields) {
  Outcome r = Calc(Table() + "--grams 9.01 --moles 0.5 H2O NaCl Xx");
  EXPECT_EQ(r.out,
            "H2O\t18.02\t500.00E-3\t9.0100\n"
            "NaCl\t58.44\t154.18E-3\t29.220\n"
            "Xx\tERROR!\t\t\n");
  // A result too large to store: each formula says so.
  r = Calc(Table() + "--grams 9.01 --moles 1E38 H2O NaCl");
  EXPECT_EQ(r.out, "H2O\t18.02\t500.00E-3\t\nNaCl\t58.44\t154.18E-3\t\n");
  EXPECT_EQ(r.err,
            "pondera-calc: formula \"H2O\", --moles 1E38: Floating point overflow.\n"
            "pondera-calc: formula \"NaCl\", --moles 1E38: Floating point overflow.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CalcTest, AmountsTheFieldsWouldNotTakeAreUsageErrors) {
  for (const char* option : {"--grams", "--moles"}) {
    for (const char* amount :
         {"nan", "inf", "0x10", "1,5", "-1", "0", "", "1e-5000", "1e-39", "1e39", "1e99999"}) {
      // With a formula, and with none (an empty standard input).
      for (const char* formula : {" H2O", ""}) {
        SCOPED_TRACE(std::string(option) + " " + amount + formula);
        const Outcome r = Calc(Table() + option + " " + Quote(amount) + formula);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "pondera-calc: " + std::string(option) +
                                                         " needs a number above 0, not \"" +
                                                         amount + "\"");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
      }
    }
  }
}

// /dev/full and a closed standard output need a POSIX shell.
#ifndef _WIN32
TEST_F(CalcTest, OutputThatCannotBeWrittenIsAnError) {
  struct Case {
    const char* redirect;
    const char* reason;
  } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const Case& c : cases) {
    for (const char* args : {"H2O", "--list", "--help", "--which-table", "--json H2O"}) {
      SCOPED_TRACE(std::string(args) + " " + c.redirect);
      const Outcome r = Shell("$CALC " + Table() + args + " " + c.redirect);
      EXPECT_EQ(r.err, "pondera-calc: standard output: " + std::string(c.reason) + "\n");
      EXPECT_EQ(r.status, 2);
    }
  }
  // Output larger than one write fails at the first write, not at the end.
  folder_.Write("many.txt", std::string(3 << 20, '\n'));
  const Outcome r = Shell("$CALC " + Table() + "<many.txt >/dev/full");
  EXPECT_EQ(r.err, "pondera-calc: standard output: No space left on device\n");
  EXPECT_EQ(r.status, 2);
}

// Past the file size limit a write fails as on a full disk: the message and
// status 2, what fitted written, not the end of the process by SIGXFSZ.
TEST_F(CalcTest, OutputPastTheFileSizeLimitIsAnError) {
  std::string formulas;
  for (int i = 0; i < 5000; ++i) formulas += "H2O\n";
  folder_.Write("formulas.txt", formulas);
  for (const char* args : {"", "--json "}) {
    SCOPED_TRACE(args);
    const std::string whole = Shell("$CALC " + Table() + args + "<formulas.txt").out;
    // sh's -f counts blocks of 512 bytes.
    const Outcome r =
        Shell("ulimit -f 8 && $CALC " + Table() + args + "<formulas.txt >out.txt; echo $? >status");
    EXPECT_EQ(r.err, "pondera-calc: standard output: File too large\n");
    EXPECT_EQ(ReadBytes(folder_.Path() / "status"), "2\n");
    const std::string written = ReadBytes(folder_.Path() / "out.txt");
    EXPECT_EQ(written.size(), 8u * 512);
    EXPECT_EQ(written, whole.substr(0, written.size()));
  }
}
#ifdef PONDERA_TEST_MEMORY_LIMIT
// Memory running out on a long line, within the 16 MiB a line may have,
// under a limit of 20 MB of address space: the program itself needs less
// than a third of it, the line alone is more than the rest. The results of
// the lines before it are written, nothing of the line it ran out on, and
// the message names that line.
TEST_F(CalcTest, RunningOutOfMemoryEndsWithTheLineItRanOutOn) {
  const std::string nested = std::string(8 << 20, '(') + std::string(8 << 20, ')');
  folder_.Write("long.txt", "H2O\nNaCl\n" + nested + "\nCuSO4\n");
  for (const char* options : {"", "--json ", "--checklist --composition "}) {
    SCOPED_TRACE(options);
    const Outcome r = Shell("ulimit -v 20000 && $CALC " + Table() + options + "<long.txt");
    const Outcome small = Calc(Table() + options + "H2O NaCl");
    EXPECT_EQ(r.out, small.out);
    EXPECT_EQ(r.err, "pondera-calc: out of memory at line 3\n");
    EXPECT_EQ(r.status, 2);
  }
}
#endif

// Started with a standard stream closed, as a cron job may start it: the
// other two work as ever, and the closed one fails as closed.
TEST_F(CalcTest, AClosedStandardStream) {
  struct Case {
    const char* command;
    const char* out;
    const char* err;
    int status;
  } cases[] = {
      {"($CALC H2O Xx 2>&-)", "H2O\t18.02\nXx\tERROR!\n", "", 1},
      {"$CALC H2O <&-", "H2O\t18.02\n", "", 0},
      {"$CALC <&-", "", "pondera-calc: standard input: Bad file descriptor\n", 2},
      {"$CALC H2O >&-", "", "pondera-calc: standard output: Bad file descriptor\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string command = c.command;
    command.insert(command.find("$CALC") + 5, " " + Table());
    const Outcome r = Shell(command);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}
#endif

// A folder or an endless pipe as standard input needs a POSIX shell.
#ifndef _WIN32
TEST_F(CalcTest, StandardInputThatCannotBeReadIsAnError) {
  std::filesystem::create_directory(folder_.Path() / "folder");
  Outcome r = Shell("$CALC " + Table() + "<folder");
  EXPECT_EQ(r.err, "pondera-calc: standard input: Is a directory\n");
  EXPECT_EQ(r.status, 2);

  // Endless input without a line feed ends at the limit of one line.
  r = Shell("printf 'H2O\\nNaCl\\n' | cat - /dev/zero | $CALC " + Table());
  EXPECT_EQ(r.out, "H2O\t18.02\nNaCl\t58.44\n");
  EXPECT_EQ(r.err, "pondera-calc: standard input: line 3 is longer than 16 MiB\n");
  EXPECT_EQ(r.status, 2);
}
#endif

TEST_F(CalcTest, LongestLineOfStandardInput) {
  // Blanks are no tokens, so the longest line still weighs water.
  const std::string longest = "H2O" + std::string((16 << 20) - 3, ' ');
  struct Case {
    const char* name;
    std::string input;
    int status;
  } cases[] = {
      {"the limit, with CR LF", longest + "\r\nNaCl", 0},
      {"the limit, at the end of the input", longest, 0},
      {"one byte more", longest + " \nNaCl\n", 2},
      {"one byte more at the end of the input", longest + " ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Calc(Table(), c.input);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.out.substr(0, 3), "H2O");
      EXPECT_EQ(r.out.substr(longest.size()),
                "\t18.02\n" + std::string(c.input.size() > longest.size() ? "NaCl\t58.44\n" : ""));
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "pondera-calc: standard input: line 1 is longer than 16 MiB\n");
    }
  }
}

TEST_F(CalcTest, ValueAddsTheStoredMolarMass) {
  const Outcome r = Calc(Table() + "--value --tokens H2O CuSO4.5H2O Xx " + Quote(""));
  EXPECT_EQ(r.out,
            "H2O\t18.02\t18.01528\t2H O\n"
            "CuSO4.5H2O\t249.69\t249.685\tCu S 4O ( 2H O ) 5\n"
            "Xx\tERROR!\t\tXx\n"
            "\t\t\t\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CalcTest, CompositionAfterEachResult) {
  Outcome r = Calc(Table() + "--composition CuSO4.5H2O Xx");
  EXPECT_EQ(r.out,
            "CuSO4.5H2O\t249.69\n"
            "\tH\t10\t10.08\t4.04\n"
            "\tO\t9\t143.99\t57.67\n"
            "\tS\t1\t32.07\t12.84\n"
            "\tCu\t1\t63.55\t25.45\n"
            "Xx\tERROR!\n");
  // A symbol listed twice counts in both rows; the shares are of the stored
  // molar mass (1/3 of it shows as 33.33).
  folder_.Write("t.txt", "H  1 Hydrogen\r\nD  2 Deuterium\r\nH  2 Heavy\r\n");
  r = Calc("--table t.txt --composition --checklist HD");
  EXPECT_EQ(r.out,
            "HD\t5.00\n"
            "\tTotal: 3 atoms/groups\n\t \n\t1 H  ( Hydrogen)\n\t1 D  ( Deuterium)\n"
            "\t1 H  ( Heavy)\n"
            "\tH\t1\t1.00\t20.00\n\tD\t1\t2.00\t40.00\n\tH\t1\t2.00\t40.00\n");
}

TEST_F(CalcTest, JsonLinesForEveryFormula) {
  const Outcome r =
      Calc(Table() + "--json --grams 9.01 CuSO4.5H2O " + Quote("(H2O") + " " + Quote(""));
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(nlohmann::json::parse(r.out.substr(start, end - start)));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"js({
    "formula": "CuSO4.5H2O", "shown": "249.69", "value": 249.685, "failed_token": null,
    "reason": null, "tokens": ["Cu", "S", "4O", "(", "2H", "O", ")", "5"], "total": 21,
    "composition": [
      {"symbol": "H", "name": "Hydrogen", "count": 10, "grams_per_mole": 10.08, "percent": 4.04},
      {"symbol": "O", "name": "Oxygen", "count": 9, "grams_per_mole": 143.99, "percent": 57.67},
      {"symbol": "S", "name": "Sulfur", "count": 1, "grams_per_mole": 32.07, "percent": 12.84},
      {"symbol": "Cu", "name": "Copper", "count": 1, "grams_per_mole": 63.55, "percent": 25.45}],
    "moles_for_grams": "36.085E-3"})js"));
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"js({
    "formula": "(H2O", "shown": "ERROR!", "value": null, "failed_token": 4,
    "reason": "\"(\" at character 1 is never closed: add \")\"", "tokens": ["(", "2H", "O"], "total": null, "composition": [], "moles_for_grams": null})js"));
  EXPECT_EQ(lines[2]["shown"], "");
  EXPECT_EQ(lines[2]["tokens"], nlohmann::json::array());
  EXPECT_EQ(r.status, 1);
}

TEST_F(CalcTest, JsonIsValidForAnyBytes) {
  // Every byte value but the line feed, in bad UTF-8 and good, with quotes,
  // backslashes and control characters; and a table whose names are no
  // UTF-8 either.
  std::string every_byte;
  for (int c = 0; c < 256; ++c)
    if (c != '\n') every_byte += static_cast<char>(c);
  const std::string input = every_byte +
                            "\nH2O\xff\xfe\n\xc3\n\xe2\x82\n\xed\xa0\x80\n"
                            "\"\\\x01\x7f\nH\xc3\xa9\n\xf4\x90\x80\x80\nLa\n";
  folder_.Write("t.txt", "H  1 Hydr\xf6gen\r\nLa 2 \xff\\\"\r\n");
  for (const std::string& table : {Table(), std::string("--table t.txt ")}) {
    const Outcome r = Calc(table + "--json", input);
    std::size_t start = 0;
    int count = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
      SCOPED_TRACE(r.out.substr(start, end - start));
      EXPECT_TRUE(nlohmann::json::accept(r.out.substr(start, end - start)));
      ++count;
    }
    EXPECT_EQ(count, 9);
  }
  // Bytes that are no UTF-8 become U+FFFD; valid sequences stay.
  const Outcome r = Calc("--table t.txt --json", "H\xc3\xa9\xff\nH\n");
  const std::size_t end = r.out.find('\n');
  ASSERT_NE(end, std::string::npos);
  const nlohmann::json line = nlohmann::json::parse(r.out.substr(0, end));
  EXPECT_EQ(line["formula"], "H\xc3\xa9\xef\xbf\xbd");
  EXPECT_EQ(line["reason"], "\"\xc3\xa9\" (U+00E9) at character 2 cannot appear in a formula");
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(end + 1))["composition"][0]["name"],
            "Hydr\xef\xbf\xbdgen");
}

TEST_F(CalcTest, UsageErrorsAndHelp) {
  struct Case {
    std::string args;
    const char* first_line;  // of standard error; none for the help
  } cases[] = {
      {"--frobnicate H2O", "unknown option --frobnicate"},
      {"-x H2O", "unknown option -x"},
      {"H2O -h2o", "unknown option -h2o"},
      {"--table", "--table needs a file name"},
      // An empty name is no file name, not the default table.
      {"--table " + Quote("") + " H2O", "--table needs a file name"},
      {"--grams", "--grams needs a number"},
      {"--list H2O", "--list takes no formulas and no other options but --table"},
      {"--help", nullptr},
      {"-h", nullptr},
      {"H2O -h", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = Calc(c.args);
    if (c.first_line == nullptr) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.rfind("usage: pondera-calc", 0), 0u);
      EXPECT_NE(r.out.find("  -h, --help     print this text\n"), std::string::npos);
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "pondera-calc: " + std::string(c.first_line));
      EXPECT_NE(r.err.find("usage: pondera-calc"), std::string::npos);
      EXPECT_EQ(r.out, "");
    }
  }
}

// "-" alone, and anything after "--", is a formula.
TEST_F(CalcTest, DashArgumentsThatAreFormulas) {
  const Outcome r = Calc(Table() + "- H2O -- -h -x --json");
  EXPECT_EQ(r.out, "-\tERROR!\nH2O\t18.02\n-h\tERROR!\n-x\tERROR!\n--json\tERROR!\n");
  // Each says why it is no formula, as any ERROR! does; none is an option.
  for (const char* formula : {"-", "-h", "-x", "--json"}) {
    EXPECT_NE(r.err.find("pondera-calc: formula \"" + std::string(formula) +
                         "\": \"-\" at character 1 has nothing before it to charge\n"),
              std::string::npos);
  }
  EXPECT_EQ(r.err.find("usage"), std::string::npos);
  EXPECT_EQ(r.status, 1);
}

// Solutions at the bench and the uncertainty, as columns and JSON members.
TEST_F(CalcTest, MassToWeighConcentrationAndUncertainty) {
  Outcome r = Calc(Table() +
                   "--concentration \"0.1 M\" --volume \"250 mL\" --purity 98% --uncertainty "
                   "CuSO4.5H2O CuSO4 \"TcO4^-\" Xx");
  EXPECT_EQ(r.out,
            "CuSO4.5H2O\t249.69\t6.370 g\t0.0055\n"
            "CuSO4\t159.61\t4.072 g\t0.0052\n"
            "TcO4^-\t161.00\t4.107 g\tunknown\n"
            "Xx\tERROR!\t\t\n");
  EXPECT_EQ(r.status, 1);
  // --grams alone keeps its column; with --volume the concentration follows.
  r = Calc(Table() + "--grams 1.5 --volume \"100 mL\" C6H12O6");
  EXPECT_EQ(r.out, "C6H12O6\t180.16\t8.3259E-3\t83.26 mM\n");
  EXPECT_EQ(r.status, 0);

  // A unit that does not fit is a usage error that names the text.
  r = Calc(Table() + "--concentration \"5 uL\" --volume 1L H2O");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "pondera-calc: --concentration: \"5 uL\": uL is a unit of volume, not of "
            "concentration; write M, mM, \xC2\xB5M, nM, mol/L, g/L, mg/mL, mg/L or % (w/v)");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 2);
}

TEST_F(CalcTest, BenchJsonMembers) {
  const Outcome r = Calc(Table() +
                         "--json --concentration \"0.1 M\" --volume \"250 mL\" --grams 1.5 "
                         "--uncertainty CuSO4.5H2O Xx");
  const nlohmann::json first = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
  EXPECT_EQ(first["mass_to_weigh"], nlohmann::json::parse(R"({"value": 6.242, "unit": "g"})"));
  EXPECT_EQ(first["concentration"], nlohmann::json::parse(R"({"value": 24.03, "unit": "mM"})"));
  EXPECT_EQ(first["uncertainty"], 0.0055);
  const nlohmann::json second = nlohmann::json::parse(r.out.substr(r.out.find('\n') + 1));
  EXPECT_EQ(second["mass_to_weigh"], nullptr);
  EXPECT_EQ(second["concentration"], nullptr);
  EXPECT_EQ(second["uncertainty"], nullptr);
}

}  // namespace
}  // namespace pondera
