// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/toolsfile.h"

#include "app/safesave.h"
#include "core/table/textfile.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace pondera {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// One line of the file into `settings`; `section` is the section it is in,
// nullptr before the first.
void ReadLine(std::string_view line, ToolsSettings& settings, ToolEntries*& section) {
  line = Trimmed(line);
  if (line.empty() || line.front() == ';' || line.front() == '#') return;
  if (line.front() == '[') {
    const std::size_t close = line.find(']');
    const std::string_view name =
        close == std::string_view::npos ? std::string_view() : Trimmed(line.substr(1, close - 1));
    // A broken heading starts no section, and the lines under it belong to
    // none: they are not taken for those of the section before.
    section = name.empty() ? nullptr : &settings[std::string(name)];
    return;
  }
  const std::size_t equals = line.find('=');
  if (section == nullptr || equals == std::string_view::npos) return;
  const std::string_view key = Trimmed(line.substr(0, equals));
  if (key.empty()) return;
  (*section)[std::string(key)] = std::string(Trimmed(line.substr(equals + 1)));
}

void AppendLine(std::string& text, std::string_view line) {
  for (const char c : line) text += c == '\r' || c == '\n' ? ' ' : c;
  text += "\r\n";
}

ToolsSettings ReadTools(TextReader& reader) {
  ToolsSettings settings;
  ToolEntries* section = nullptr;
  std::string line;
  while (reader.Peek() >= 0) {
    line.clear();
    reader.ReadRestOfLine(line);
    reader.SkipLineEnd();
    ReadLine(line, settings, section);
  }
  return settings;
}

}  // namespace

ToolsSettings ReadToolsText(std::string_view text) {
  TextReader reader(text, TextReader::LineEnds::CarriageReturnOrFeed);
  return ReadTools(reader);
}

ToolsSettings ReadToolsFile(const std::string& path) {
  // Tools.ini keeps only what is convenient: nothing in it is worth a start
  // that fails, so every failure to read it gives the defaults.
  try {
    std::error_code error;
    const auto size = std::filesystem::file_size(std::u8string(path.begin(), path.end()), error);
    if (error || size > kToolsFileLimit) return {};
    TextReader file(TextReader::LineEnds::CarriageReturnOrFeed);
    if (file.TryOpen(path) != 0) return {};
    ToolsSettings settings = ReadTools(file);
    file.Close();
    return settings;
  } catch (const std::exception&) {
    return {};
  }
}

std::string ToolsText(const ToolsSettings& settings) {
  std::string text;
  bool first = true;
  for (const auto& [name, entries] : settings) {
    if (!first) text += "\r\n";
    first = false;
    AppendLine(text, "[" + name + "]");
    for (const auto& [key, value] : entries) AppendLine(text, key + "=" + value);
  }
  return text;
}

void SaveToolsFile(const ToolsSettings& settings, const std::string& path) {
  SaveReplacing(path, ToolsText(settings));
}

}  // namespace pondera
