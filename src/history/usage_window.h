#pragma once

#include "traffic/usage_periods.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zl::lang {
class Language;
}
namespace zl::platform {
class MessageBoxes;
class UsageStore;
class WallClock;
} // namespace zl::platform

namespace zl::history {

class UsageChart;

// The traffic history window: bars of received and sent bytes by hour (the last 48), day (the last month), month
// or billing period, a table of the same with its total, the interfaces to show (the counted ones or any one)
// and an export to CSV. It reads the store when it opens and when the user picks another view.
class UsageWindow final : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        platform::UsageStore& store;
        const platform::WallClock& clock;
        platform::MessageBoxes& messages;
        // What was gathered and not yet written, shown with the rest.
        std::function<std::vector<platform::UsageRow>()> unwritten;
        // Told when the user changed the quota's settings.
        std::function<void()> quotaChanged;
    };

    UsageWindow(Sources sources, const lang::Language* language, QWidget* parent = nullptr);

    // Reads the history again and shows it.
    void refresh();
    // Writes what the window shows, by period and interface, to the file as CSV; false after telling the user why not.
    bool exportCsv(const QString& file);
    // Puts the texts of the current language in place.
    void applyTexts();

    UsageChart* chart() const { return m_chart; }
    QTableWidget* table() const { return m_table; }
    QComboBox* periodChooser() const { return m_period; }
    QComboBox* interfaceChooser() const { return m_interface; }

private:
    QString text(const char* key, const char* english) const;
    void chooseExportFile();
    void editQuota();
    std::vector<traffic::PeriodUsage> shownRows() const;

    Sources m_sources;
    const lang::Language* m_language;
    QLabel* m_periodLabel = nullptr;
    QComboBox* m_period = nullptr;
    QLabel* m_interfaceLabel = nullptr;
    QComboBox* m_interface = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_quota = nullptr;
    UsageChart* m_chart = nullptr;
    QTableWidget* m_table = nullptr;
    QMap<QString, QString> m_names;
};

} // namespace zl::history
