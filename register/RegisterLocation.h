// Where the instrument register is: a SQLite file (the default, in the shared
// data folder), or a PostgreSQL database for several benches that share one
// register ("postgresql://user[:password]@host[:port]/database", a socket
// folder as "?host=/path"), or nowhere (--no-register).
//
// The window and the tool take it from, in this order: --no-register,
// --register VALUE, the TQ7350_REGISTER environment variable, the default
// (none with the emulator).
#pragma once

#include <QString>

namespace InstrumentRegister {

constexpr const char* kRegisterFileName = "register.sqlite";
constexpr const char* kRegisterEnvironment = "TQ7350_REGISTER";

struct Location {
    enum class Kind { None, SQLite, PostgreSQL };
    Kind kind = Kind::None;
    QString path; // SQLite
    QString host; // PostgreSQL: a host name, or a socket folder
    int port = -1;
    QString user;
    QString password;
    QString database;

    bool enabled() const { return kind != Kind::None; }
    // For messages: the file, or the URL without the password.
    QString Describe() const;
};

// A file path or a postgresql:// URL. False with the reason for a URL that
// lacks its database or an empty text.
bool ParseLocation(const QString& text, Location* location, QString* error);

// The default: register.sqlite in SharedDataFolder().
Location DefaultLocation();

// --no-register, --register VALUE (empty when not given), the environment,
// the default. With the emulator in place of a detector (`emulated`) only a
// register named on the command line or in the environment is used: what an
// emulator does never lands in the site's register by itself.
bool ChooseLocation(bool disabled, const QString& option, bool emulated, Location* location,
                    QString* error);

} // namespace InstrumentRegister
