#pragma once

// Quorrel's texts are English, and tr() with %n gives their plural forms ("1 person",
// "9 people") only from a translation of English itself: this installs it, built into the
// program, once. Without it a text with %n reads "9 person(s)".
void installPluralForms();
