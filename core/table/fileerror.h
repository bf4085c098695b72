// SPDX-License-Identifier: GPL-3.0-or-later
// The place in a file where reading it failed, carried by the error raised
// for it. The error keeps its own type and message ("Invalid numeric
// input"), so every handler that catches it still does; one that can show
// more asks PlaceOf for the file and the line and shows them as well.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/errors.h"

namespace pondera {

class FilePlace {
 public:
  FilePlace(std::string path, int line) : path_(std::move(path)), line_(line) {}
  virtual ~FilePlace() = default;

  // The path as the file was opened; empty for bytes read from memory.
  const std::string& Path() const { return path_; }
  // The 1-based line, or 0 when the failure concerns the whole file (it
  // could not be opened or closed).
  int Line() const { return line_; }

  // "periodic.txt:6", "periodic.txt", or "line 6" without a path.
  std::string Text() const {
    if (line_ == 0) return path_;
    if (path_.empty()) return "line " + std::to_string(line_);
    return path_ + ':' + std::to_string(line_);
  }

 private:
  std::string path_;
  int line_;
};

// An Error (IoError, FloatOverflowError) raised while reading a file: it is
// caught as that Error and as PonderaError, and tells its place.
template <typename Error>
class ErrorInFile : public Error, public FilePlace {
 public:
  ErrorInFile(const Error& error, FilePlace place) : Error(error), FilePlace(std::move(place)) {}
};

// The place an error carries, or nullptr when it carries none.
inline const FilePlace* PlaceOf(const std::exception& error) {
  return dynamic_cast<const FilePlace*>(&error);
}

}  // namespace pondera
