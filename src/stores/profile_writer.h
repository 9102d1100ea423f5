#pragma once

#include <QString>

namespace zl::stores {

// Where the tuning writes its profile entries: the files themselves, or a recorder in tests.
class ProfileWriter {
public:
    virtual ~ProfileWriter() = default;

    // False when the entry could not be written.
    virtual bool WriteProfileText(const QString& section, const QString& key, const QString& value,
                                  const QString& file) = 0;
};

// Writes into the profile files on disk (ProfileText).
class FileProfileWriter final : public ProfileWriter {
public:
    bool WriteProfileText(const QString& section, const QString& key, const QString& value,
                          const QString& file) override;
};

} // namespace zl::stores
