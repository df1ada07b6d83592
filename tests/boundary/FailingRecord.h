// A VARIANT whose copies run out of memory on demand: a VT_RECORD value whose record information
// answers E_OUTOFMEMORY for the size of its count-th copy, as VariantCopy then does.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace FailingRecord {

// Puts a new record value of four bytes into *value, which must be empty.
void Make(VARIANT* value);
// The count-th copy of any record value from now on fails (1: the next), and only that one.
void FailCopyAt(long count);
// Disarms; true when the armed failure happened.
bool Disarm();
// References held on the record information beyond its own: one for each record value alive.
long ValuesAlive();

} // namespace FailingRecord
