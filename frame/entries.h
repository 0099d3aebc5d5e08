// The declaration of every exported function, generated from the export table: its
// convention, result and argument types. Every entry file includes this first, and frame/
// is compiled with -Werror=missing-declarations, so an entry whose definition differs from
// its row (another convention, result or argument type) or has no row does not compile.
#pragma once

#include <cstdint>

#include "frame/conventions.h"
#include "frame/export_types.h"

// The table's type names at global scope, where the declarations must stand to be the ones
// the definitions redeclare.
using esao::export_types::F32;
using esao::export_types::F64;
using esao::export_types::I32;
using esao::export_types::PF32;
using esao::export_types::PF64;
using esao::export_types::TXT;

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_ENTRY ESAO_##convention result name arguments;
#include "frame/export_table.h"
#undef ESAO_EXPORT
