// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/safesave.h"

#include "app/filecalls.h"
#include "core/errors.h"
#include "core/table/fileerror.h"

namespace pondera {

namespace {

// Writes `text` to a new file beside `target` that then replaces it.
void WriteReplacing(const std::string& target, const std::string& text) {
  // Only a regular file is replaced. A folder, a device, a FIFO or a socket
  // that the path leads to stays as it is, and is not even opened for
  // writing: opening a device can act on it, and opening a FIFO can wait for
  // ever.
  const FileKind kind = filecalls::KindAt(target);
  if (kind != FileKind::kMissing && kind != FileKind::kRegular) throw IoError(kIoAccessDenied);
  const bool old_exists = kind == FileKind::kRegular;
  // Replacing goes by the folder's permissions only; a write-protected old
  // file must stop the save as well, as it would stop writing into it.
  if (old_exists) filecalls::CheckWritable(target);

  filecalls::RemoveStaleNewFiles(target);
  filecalls::NewFile file(target);
  if (old_exists) file.TakePermissionsOf(target);
  file.Write(text);
  file.Replace(target);
}

}  // namespace

void SaveReplacing(const std::string& path, const std::string& text) {
  // A stop signal during the save waits for its end, so that it neither
  // leaves the new file behind nor cuts the old one off from its update.
  const filecalls::StopSignalsHeld signals_held;
  const std::string target = filecalls::FollowLinks(path);
  try {
    WriteReplacing(target, text);
  } catch (const IoError& error) {
    throw ErrorInFile<IoError>(error, {target, 0});
  }
}

}  // namespace pondera
