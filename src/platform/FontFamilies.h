#pragma once
// The one place a font family named by a style becomes a family that can
// draw: the window, the preview and every command line draw with what this
// gives. A family that is not installed is replaced by fontconfig's match
// for its name, or by the CJK fallback when nothing matches, and each
// replacement is reported once per process.

#include <QString>

#include <vector>

namespace tandeo {

struct SFontSubstitution {
    QString requested;   // the family the style names
    QString substitute;  // the family drawn instead
};

// The family to draw `requested` with: itself when it is installed (or a
// metric twin stands in for it through fontconfig, as Liberation Sans for
// Arial), else its substitute. Never empty while a GUI application with
// any font exists. Cached per name; safe from any thread.
QString ResolveFontFamily(const QString& requested);

// The substitutions made since the last call, each family at most once in
// the life of the process, in the order they were first made.
std::vector<SFontSubstitution> TakeFontSubstitutions();

// The message that tells the user of one substitution.
QString FontSubstitutionMessage(const SFontSubstitution& substitution);

class CMessageSink;

// Tells `messages` of the substitutions made since the last time, one
// warning each.
void ShowFontSubstitutions(CMessageSink& messages);

// Forgets the resolved names, after fonts were installed; substitutions
// already reported stay reported.
void ForgetResolvedFonts();

}  // namespace tandeo
