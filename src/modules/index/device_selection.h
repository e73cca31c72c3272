#pragma once

#include "adb/connect_info.h"

#include <QList>
#include <QString>

#include <optional>

// The row chosen in the device list, kept on the chosen phone. adb sorts its listing by transport
// and serial, not by connection order, so a new phone can come before the chosen one: the
// selection follows the chosen serial while it is listed, and keeps its position (or goes back to
// the first row) only when that phone is gone. A chosen Wi-Fi phone that dropped is waited for
// while it is being brought back ("away": no row is selected), so that no press acts on the phone
// that moved into its row.
class DeviceSelection {
public:
    // What a step changed, for the signals of whoever shows it.
    struct Change {
        bool index = false;
        bool away = false;
    };

    int index() const { return _index; }
    const QString &serial() const { return _serial; }
    bool isAway() const { return _away; }

    // The person chose that row: their choice wins over a phone that is away. Always reported
    // as a change of the row.
    Change choose(const QList<ConnectInfo> &listed, int index);
    // A new listing. `chosenReconnecting`: the chosen phone is being brought back now.
    Change follow(const QList<ConnectInfo> &listed, bool chosenReconnecting);
    // The chosen phone, when a listed row is selected.
    std::optional<ConnectInfo> selected(const QList<ConnectInfo> &listed) const;

private:
    void setIndex(int index, Change &change);
    void setAway(bool away, Change &change);

    int _index = 0;
    QString _serial; // the phone the selection stays on while it is listed
    bool _away = false;
    int _positionBeforeDrop = 0; // decides where the selection goes if the phone is given up
};
