// Lists of groups named by a zone code, such as the action-ray zone groups
// and the dynamic light groups: a group is found by the first two
// characters of its name only, so "AB" and "ABC" name one group.
#pragma once

// The first group of the list (linked by `next`) whose name has the same
// first two characters as `code`, compared exactly; null when none has.
// A name or code shorter than two characters ends at its terminator, which
// takes part in the comparison. `Group::name` is anything indexable that
// reads '\0' at its end (a char array, std::string).
template <class Group>
Group* FindCodeGroup(Group* first, const char* code) {
  if (!code) return nullptr;
  for (Group* g = first; g; g = g->next) {
    const auto& name = g->name;
    if (name[0] != code[0]) continue;
    if (code[0] == '\0' || name[1] == code[1]) return g;
  }
  return nullptr;
}
