// Runs the real pondera-calc executable and checks what it prints and how
// it exits.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class CalcTest : public testing::Test {
 protected:
  // Runs pondera-calc with `args` (already quoted) in the temporary folder,
  // with `input` on standard input.
  Outcome Calc(const std::string& args, const std::string& input = "",
               const std::string& env = "") {
    folder_.Write("stdin.txt", input);
    const std::string command = "cd " + Quote(folder_.Path().string()) + " && " + env +
                                Quote(PONDERA_CALC) + " " + args + " <stdin.txt 2>stderr.txt";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    const int status = pclose(pipe);
    std::ifstream errFile(folder_.Path() / "stderr.txt");
    std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    return {out, err, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }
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
  const Outcome r = Calc(Table() + "H2O Xx '' . +++");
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

TEST_F(CalcTest, TableFromTheCurrentFolderAndLoadFailures) {
  folder_.Write("periodic.txt", "H  1 Hydrogen\r\nO  16 Oxygen\r\n");
  Outcome r = Calc("H2O");
  EXPECT_EQ(r.out, "H2O\t18.00\n");
  EXPECT_EQ(r.status, 0);

  r = Calc("--table missing.txt H2O");
  EXPECT_EQ(r.err, "File not found.\n");
  EXPECT_EQ(r.out, "H2O\tERROR!\n");
  EXPECT_EQ(r.status, 2);

  // The rows before a bad one stay usable; the bad row itself takes part
  // with the weight 0.
  folder_.Write("bad.txt", "H  1 Hydrogen\r\nO  1,6 Oxygen\r\nC  12 Carbon\r\n");
  r = Calc("--table bad.txt H2 H2O C");
  EXPECT_EQ(r.err, "Invalid numeric input.\n");
  EXPECT_EQ(r.out, "H2\t2.00\nH2O\t2.00\nC\tERROR!\n");
  EXPECT_EQ(r.status, 2);
}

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

TEST_F(CalcTest, RaisedErrorGoesToStandardError) {
  folder_.Write("big.txt", "Bg 1E38 Big\r\nH  1 Hydrogen\r\n");
  const Outcome r = Calc("--table big.txt Bg2 H");
  EXPECT_EQ(r.out, "Bg2\tERROR!\nH\t1.00\n");
  EXPECT_EQ(r.err, "Floating point overflow.\n");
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
  r = Calc(Table() + "--grams abc --moles 1E39 H2O");
  EXPECT_EQ(r.out, "H2O\t18.02\t\t\n");
  EXPECT_EQ(r.err, "Floating point overflow.\n");
}

TEST_F(CalcTest, UsageErrorsAndHelp) {
  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"--frobnicate H2O", 2}, {"--table", 2}, {"--grams", 2}, {"--list H2O", 2}, {"--help", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = Calc(c.args);
    EXPECT_EQ(r.status, c.status);
    const std::string& usage = c.status == 0 ? r.out : r.err;
    EXPECT_NE(usage.find("usage: pondera-calc"), std::string::npos);
  }
}

}  // namespace
}  // namespace pondera
