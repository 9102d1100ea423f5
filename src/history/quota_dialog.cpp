/*
 * Shows a dialog that edits the traffic quota settings. The constructor fills four inputs from the
 * given settings using translated texts, and settings() reads the inputs back into a fresh value.
 */
#include "history/quota_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <algorithm>

namespace zl::history {

namespace {

// A binary gigabyte, so 1 GB in the dialog is 1073741824 bytes.
constexpr double GigaByte = 1024.0 * 1024.0 * 1024.0;

} // namespace

QuotaDialog::QuotaDialog(const traffic::QuotaSettings& settings, const TextFunction& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("quotaDialog");
    setWindowTitle(text("Hist25", "Traffic quota"));
    m_amount = new QDoubleSpinBox(this);
    m_amount->setObjectName("amount");
    m_amount->setRange(0, 1'000'000);
    m_amount->setDecimals(1);
    // For example, 1610612736 bytes shows as 1.5; with one decimal, finer amounts are rounded for
    // display.
    m_amount->setValue(static_cast<double>(settings.bytes) / GigaByte);
    m_counts = new QComboBox(this);
    m_counts->setObjectName("counts");
    m_counts->addItems({text("Hist19", "Received and sent"), text("Hist20", "Received only"),
                        text("Hist21", "Sent only")});
    // The items are added in the order of the QuotaCounts values, which this cast and the one in
    // settings() rely on.
    m_counts->setCurrentIndex(static_cast<int>(settings.counts));
    m_firstDay = new QSpinBox(this);
    m_firstDay->setObjectName("firstDay");
    m_firstDay->setRange(1, 31);
    m_firstDay->setValue(settings.firstDay);
    m_warnAt = new QLineEdit(this);
    m_warnAt->setObjectName("warnAt");
    QStringList percents;
    for (const int percent : settings.warnAt)
        percents.append(QString::number(percent));
    m_warnAt->setText(percents.join(QLatin1String(", ")));

    auto* form = new QFormLayout(this);
    form->addRow(text("Hist17", "Quota in GB (0 for none):"), m_amount);
    form->addRow(text("Hist18", "Counts:"), m_counts);
    form->addRow(text("Hist22", "First day of the billing period:"), m_firstDay);
    form->addRow(text("Hist23", "Warn at (%):"), m_warnAt);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

traffic::QuotaSettings QuotaDialog::settings() const
{
    traffic::QuotaSettings settings;
    // The conversion truncates toward zero, so 1.5 becomes 1610612736 bytes.
    settings.bytes = static_cast<std::uint64_t>(m_amount->value() * GigaByte);
    settings.counts = static_cast<traffic::QuotaCounts>(m_counts->currentIndex());
    settings.firstDay = m_firstDay->value();
    settings.warnAt.clear();
    // Commas, semicolons and spaces all separate entries, so "80; 90,100" gives 80, 90 and 100;
    // empty pieces are skipped.
    for (const QString& part : m_warnAt->text().split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int percent = part.toInt(&ok);
        // Entries that are not whole numbers, such as "1.5", fail toInt and are dropped. Once
        // MostWarnings are kept, later entries in text order are ignored.
        if (ok && percent >= 1 && percent <= 1000 && settings.warnAt.size() < traffic::QuotaSettings::MostWarnings)
            settings.warnAt.push_back(percent);
    }
    // Sorted ascending; duplicates are kept.
    std::sort(settings.warnAt.begin(), settings.warnAt.end());
    return settings;
}

} // namespace zl::history
