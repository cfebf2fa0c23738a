#pragma once

#include <QString>

namespace platterix {

// The stored form of the lock password: never the password itself.
//
// A non-empty password is stored as "salt:digest", both lowercase hexadecimal: a fresh
// random 16-byte salt and the 32-byte PBKDF2-HMAC-SHA256 digest of the password's UTF-8
// text under that salt. The empty password is stored as the empty text.
namespace stored_password {

inline constexpr int kSaltBytes = 16;
inline constexpr int kDigestBytes = 32;
// About 0.1 s per check on the 2-core machines the jukebox is tested on. Fuzzing builds (and
// only they: the macro is libFuzzer's convention) take one round, so that a fuzzer spends its
// time on the readers and not on the digest.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int kIterations = 1;
#else
inline constexpr int kIterations = 400000;
#endif

// Makes the stored form of a password, with a fresh salt for every call.
QString Make(const QString& password);

// True when the entry is the password the stored form was made from. The digests are
// compared in constant time. A text that is not a stored form (IsStoredForm) matches nothing.
bool Matches(const QString& entry, const QString& stored);

// A salt and a digest of exactly the lengths Make writes, in lowercase hexadecimal.
bool IsStoredForm(const QString& text);

// A password in plain form, as older settings files kept it: 1 to 10 digits, what the
// keypad can type.
bool IsPlainForm(const QString& text);

// Whether a password line of the settings file can stand: the empty password, a stored
// form, or a password in plain form. Any other line could never be matched by an entry.
bool IsUsableLine(const QString& line);

// The stored form in effect for a password line of the settings file: the line itself when
// it is the empty password or a stored form; a fresh stored form of a password in plain
// form; and, for a line that is not usable, the empty password (no password set), so that
// the lock never asks for a password nobody can type.
QString InEffect(const QString& line);

}  // namespace stored_password
}  // namespace platterix
