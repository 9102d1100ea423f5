#pragma once

#include "traffic/usage_quota.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace zl::history {

// The quota's settings: the amount in GB (0 for none), what counts, the first day of the billing period and the
// percentages to warn at.
class QuotaDialog final : public QDialog {
    Q_OBJECT
public:
    using TextFunction = std::function<QString(const char* key, const char* english)>;

    QuotaDialog(const traffic::QuotaSettings& settings, const TextFunction& text, QWidget* parent = nullptr);

    // The settings as the dialog shows them; warning percentages that are not whole numbers from 1 to 1000 are
    // left out, and at most four are kept.
    traffic::QuotaSettings settings() const;

private:
    QDoubleSpinBox* m_amount = nullptr;
    QComboBox* m_counts = nullptr;
    QSpinBox* m_firstDay = nullptr;
    QLineEdit* m_warnAt = nullptr;
};

} // namespace zl::history
