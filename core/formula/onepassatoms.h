// SPDX-License-Identifier: GPL-3.0-or-later
// A formula's molar mass and its atoms per table row, both added up in the
// pass that reads it, for pondera-calc's --masses run: the molar mass is
// the one-pass sum's (core/formula/massconsumer.h), and the rows and their
// counts are the ones the full evaluation's named rows and counts give, in
// table order, so that the exact masses made of them are the same bits.
// A group or user row is counted as the full evaluation counts it, as one
// row; the exact masses of rows (core/formula/masses.h) know no atoms of
// it, and leave such a formula to the full evaluation. Where the one-pass
// sum gives nothing (a label, D and T, an error, huge counts), it gives
// nothing, and the caller evaluates the formula in full.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/formula/formularesult.h"
#include "core/formula/formulatoken.h"
#include "core/numbers/storedreal.h"
#include "core/table/elementtable.h"

namespace pondera {

// The atoms of one element row.
struct RowAtoms {
  int row = 0;
  AtomCount count = 0;
};

struct SummedAtoms {
  StoredReal molar_mass;
  std::int64_t charge = 0;  // in elementary charges, negative for an anion
  // The rows with atoms, in table order; a row named with none ("(H)0")
  // is left out, as the full evaluation's atoms leave it out.
  std::array<RowAtoms, ElementTable::kMaxRows> row_atoms;
  std::size_t row_count = 0;

  std::span<const RowAtoms> Rows() const { return {row_atoms.data(), row_count}; }
};

// Reads `formula`, which is not empty, into `atoms`, whose storage is
// reused; false, with `atoms` holding nothing of use, where the full
// evaluation is needed. `open` is the reader's storage, reused.
bool OnePassAtoms(std::string_view formula, const ElementTable& table,
                  std::vector<OpenBracket>& open, SummedAtoms& atoms);

}  // namespace pondera
