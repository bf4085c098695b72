// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/isotopetable.h"

#include <algorithm>

#include "core/errors.h"
#include "core/numbers/decimalreader.h"
#include "core/table/textfile.h"

namespace pondera {

namespace {

// Mass numbers run to about 300; three digits leave room for any nuclide.
constexpr int kMaxMassNumber = 999;
// Counts only as the first character of a line: after a blank or after a row's fields, the mark is
// read as field text.
constexpr char kCommentMark = '#';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line's blank-separated fields.
std::vector<std::string_view> Fields(std::string_view line) {
  // The fields are views into the line's characters, so they hold only while that text is neither
  // changed nor freed. The only exit comes right after blanks are skipped, so trailing blanks add
  // no empty field and a blank line gives no fields at all.
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return fields;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    fields.push_back(line.substr(start, i - start));
  }
}

// Also the guard for SymbolKey, which reads the first character unasked and tells symbols apart
// only when they have this form.
bool IsElementSymbolText(std::string_view text) {
  if (text.empty() || text.size() > 2 || text[0] < 'A' || text[0] > 'Z') return false;
  return text.size() == 1 || (text[1] >= 'a' && text[1] <= 'z');
}

// The mass number's digits, or 0 when they are not one from 1 to 999.
int MassNumberOf(std::string_view text) {
  // No leading zero is taken, so "012" is refused rather than read as 12, and 0 stays free to mean
  // failure. With three digits at most, the sum below cannot overflow.
  if (text.empty() || text.size() > 3 || text[0] == '0') return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= kMaxMassNumber ? value : 0;
}

// A number of the table: plain decimal digits, not below 0.
bool ReadAmount(std::string_view text, Extended& value) {
  // Asking for a digit first refuses a sign or a bare leading point, such as "-1" or ".5", before
  // the number is parsed.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const ParsedNumber parsed = ParseNumber(text);
  if (!parsed.accepted) return false;
  value = parsed.value;
  return true;
}

}  // namespace

// Reads the rows one line at a time; the first fault ends the load with its
// line and what is wrong.
class IsotopeTable::Loader {
 public:
  // Rows go straight into the table's own lists, so the table must be cleared before Read. After a
  // fault the rows already added are still there, and the caller has to clear them.
  explicit Loader(IsotopeTable& table) : table_(table) {}

  // Empty when every row was read, else the fault's text.
  std::string Read(TextReader& in) {
    std::string line;
    while (in.Peek() >= 0) {
      line.clear();
      // Taken before the row and its line end are consumed, so that a fault names the row's own
      // line.
      const int number = in.Line();
      in.ReadRestOfLine(line);
      in.SkipLineEnd();
      if (line.empty() || line[0] == kCommentMark || Fields(line).empty()) continue;
      const std::string fault = ReadRow(line);
      if (!fault.empty()) return "line " + std::to_string(number) + ": " + fault;
    }
    // A file of nothing but comments and blank lines is a fault too, so a loaded table holds at
    // least one isotope.
    if (table_.isotopes_.empty()) return "the file holds no isotopes";
    // Has to wait for the last row: until then a later isotope may still become its element's most
    // abundant.
    table_.ListNaturalIsotopes();
    return {};
  }

 private:
  std::string ReadRow(std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 4 || fields.size() > 5) {
      return "a row is an element, a mass number, a mass, its uncertainty and an abundance "
             "(or none)";
    }
    if (!IsElementSymbolText(fields[0]))
      return "\"" + std::string(fields[0]) + "\" is not an element symbol";
    Isotope isotope;
    isotope.mass_number = MassNumberOf(fields[1]);
    if (isotope.mass_number == 0) return "the mass number is not a whole number from 1 to 999";
    // ReadAmount lets 0 through, which is allowed for an uncertainty but not for a mass.
    if (!ReadAmount(fields[2], isotope.mass) || isotope.mass.IsZero())
      return "the mass is not a number above 0";
    if (!ReadAmount(fields[3], isotope.uncertainty)) return "the uncertainty is not a number";
    if (fields.size() == 5) {
      if (!ReadAmount(fields[4], isotope.abundance) || isotope.abundance > Extended(1))
        return "the abundance is not a number from 0 to 1";
      isotope.has_abundance = true;
    }
    return Add(fields[0], isotope);
  }

  std::string Add(std::string_view symbol, const Isotope& isotope) {
    std::vector<ElementEntry>& elements = table_.elements_;
    if (elements.empty() || elements.back().symbol != symbol) {
      // A new symbol starts a new element, and a key already in use means that element's run of
      // rows has ended: C, H, C fails at the second C. An element is stored as one first index and
      // a count, so its rows must be adjacent.
      const std::size_t key = SymbolKey(symbol);
      if (table_.element_of_key_[key] != 0) {
        return "the rows of " + std::string(symbol) + " are not all together";
      }
      // The index keeps an element's position plus one in a byte, so 255 elements are the most it
      // can number.
      if (elements.size() >= UINT8_MAX) return "more elements than any table holds";
      elements.push_back(
          {std::string(symbol), static_cast<std::uint32_t>(table_.isotopes_.size())});
      table_.element_of_key_[key] = static_cast<std::uint8_t>(elements.size());
    } else if (table_.isotopes_.back().mass_number >= isotope.mass_number) {
      // Equal mass numbers are refused as well, so no isotope is listed twice. Find's binary
      // search and the ranges of MassNumbersText depend on this strictly rising order.
      return "the isotopes of " + std::string(symbol) + " are not in order of mass number";
    }
    ElementEntry& element = elements.back();
    // The place this isotope is about to take. It is right only because the isotope is appended
    // last, after the checks above have compared it with the row before.
    const auto index = static_cast<std::int32_t>(table_.isotopes_.size());
    // The first of two equally abundant isotopes is taken, the lighter one.
    if (isotope.has_abundance &&
        (element.most_abundant < 0 ||
         isotope.abundance >
             table_.isotopes_[static_cast<std::size_t>(element.most_abundant)].abundance))
      element.most_abundant = index;
    ++element.count;
    table_.isotopes_.push_back(isotope);
    return {};
  }

  IsotopeTable& table_;
};

// "Cl" gives 3 and 12, so 3 * 32 + 12 = 108; "C" gives 96. Small letters yield 1 to 26, which
// leaves 0 for a one-letter symbol. The symbol must not be empty.
std::size_t IsotopeTable::SymbolKey(std::string_view symbol) {
  const auto first = static_cast<std::size_t>(static_cast<unsigned char>(symbol[0]) & 0x3fu);
  const std::size_t second = symbol.size() > 1 ? static_cast<unsigned char>(symbol[1]) & 0x1fu : 0;
  return (first << 5) | second;
}

// Each element gets one unbroken run in natural_. Abundances of 0.2, 0.5 and 0.3 for mass numbers
// 10, 11 and 12 are listed as 11, 10, 12. An element without a most abundant isotope keeps a count
// of 0.
void IsotopeTable::ListNaturalIsotopes() {
  natural_.clear();
  for (ElementEntry& element : elements_) {
    element.natural_first = static_cast<std::uint32_t>(natural_.size());
    if (element.most_abundant < 0) continue;
    const auto most = static_cast<std::size_t>(element.most_abundant);
    const auto add = [&](const Isotope& isotope) {
      natural_.push_back(
          {isotope.mass_number, isotope.mass, static_cast<double>(isotope.abundance)});
    };
    add(isotopes_[most]);
    for (std::size_t i = element.first; i < element.first + element.count; ++i) {
      if (i != most && isotopes_[i].has_abundance && !isotopes_[i].abundance.IsZero())
        add(isotopes_[i]);
    }
    element.natural_count = static_cast<std::uint32_t>(natural_.size()) - element.natural_first;
  }
}

// An empty problem is what Loaded() takes for success, so a load that fails after Clear({}) must
// clear again with its reason. The key index is reset along with the elements, or its old entries
// would point past the emptied list.
void IsotopeTable::Clear(std::string problem) {
  isotopes_.clear();
  natural_.clear();
  elements_.clear();
  element_of_key_.fill(0);
  problem_ = std::move(problem);
}

void IsotopeTable::LoadFile(const std::string& path) {
  Clear({});
  // A lone line feed ends a line too: the shipped file is written that way.
  TextReader file(TextReader::LineEnds::CarriageReturnOrFeed);
  const int code = file.TryOpen(path);
  if (code != 0) return Clear(path + ": " + IoMessage(code));
  std::string fault;
  try {
    // Closing is part of the load: an IoError from it discards the table just as one from reading
    // does.
    fault = Loader(*this).Read(file);
    file.Close();
  } catch (const IoError& error) {
    fault = error.what();
  }
  if (!fault.empty()) {
    // "line 12: ..." becomes "isotopes.txt:12: ...", as an editor names it.
    constexpr std::string_view kLine = "line ";
    if (fault.starts_with(kLine))
      fault = ':' + fault.substr(kLine.size());
    else
      fault = ": " + fault;
    // Drops the rows added before the fault, so a partly read table is never left behind. The
    // fault already starts with its separator, as in "isotopes.txt: the file holds no isotopes".
    Clear(path + fault);
  }
}

void IsotopeTable::LoadBytes(std::string_view bytes) {
  Clear({});
  TextReader in(bytes, TextReader::LineEnds::CarriageReturnOrFeed);
  std::string fault = Loader(*this).Read(in);
  if (!fault.empty()) Clear(std::move(fault));
}

const IsotopeTable::ElementEntry* IsotopeTable::FindElement(std::string_view element) const {
  // Without this test "CL" would find chlorine, since a capital and a small letter share their low
  // five bits.
  if (!IsElementSymbolText(element)) return nullptr;
  const std::uint8_t index = element_of_key_[SymbolKey(element)];
  return index == 0 ? nullptr : &elements_[index - 1u];
}

std::span<const Isotope> IsotopeTable::IsotopesOf(std::string_view element) const {
  const ElementEntry* entry = FindElement(element);
  if (entry == nullptr) return {};
  // A view into the table's own list, which the next load makes invalid.
  return std::span<const Isotope>(isotopes_).subspan(entry->first, entry->count);
}

const Isotope* IsotopeTable::Find(std::string_view element, int mass_number) const {
  const std::span<const Isotope> isotopes = IsotopesOf(element);
  const auto found = std::lower_bound(
      isotopes.begin(), isotopes.end(), mass_number,
      [](const Isotope& isotope, int number) { return isotope.mass_number < number; });
  // The search stops at the first mass number not below the one asked for. With 100 and 102 in the
  // table, asking for 101 stops at 102, hence the test for equality.
  return found != isotopes.end() && found->mass_number == mass_number ? &*found : nullptr;
}

const Isotope* IsotopeTable::MostAbundant(std::string_view element) const {
  const ElementEntry* entry = FindElement(element);
  // An unknown element and a known one without abundances give the same answer here.
  if (entry == nullptr || entry->most_abundant < 0) return nullptr;
  return &isotopes_[static_cast<std::size_t>(entry->most_abundant)];
}

std::span<const NaturalIsotope> IsotopeTable::NaturalIsotopesOf(std::string_view element) const {
  const ElementEntry* entry = FindElement(element);
  if (entry == nullptr) return {};
  return std::span<const NaturalIsotope>(natural_).subspan(entry->natural_first,
                                                           entry->natural_count);
}

std::string IsotopeTable::MassNumbersText(std::string_view element) const {
  const std::span<const Isotope> isotopes = IsotopesOf(element);
  std::string text;
  // Each pass takes one run of consecutive mass numbers and goes on after it. For 100, 102, 103,
  // 104, 105 the first run is 100 alone, and the second goes from index 1 to 4 and adds "102 to
  // 105".
  for (std::size_t i = 0; i < isotopes.size();) {
    std::size_t last = i;
    while (last + 1 < isotopes.size() &&
           isotopes[last + 1].mass_number == isotopes[last].mass_number + 1)
      ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(isotopes[i].mass_number);
    // Two in a row are listed as two; three or more as a range.
    if (last == i + 1) text += ", " + std::to_string(isotopes[last].mass_number);
    if (last > i + 1) text += " to " + std::to_string(isotopes[last].mass_number);
    i = last + 1;
  }
  return text;
}

}  // namespace pondera
