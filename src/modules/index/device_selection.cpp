/*
 * Keeps the row and the serial of the chosen phone in step while listings change. Each step notes
 * in a Change what it altered, and the caller turns that into signals.
 */
#include "device_selection.h"

DeviceSelection::Change DeviceSelection::choose(const QList<ConnectInfo> &listed, int index)
{
    Change change;
    setAway(false, change);
    // QList::value gives a default ConnectInfo for an index outside the list instead of reading
    // past its end.
    _serial = listed.value(index).serial;
    _index = index;
    change.index = true;
    return change;
}

DeviceSelection::Change DeviceSelection::follow(const QList<ConnectInfo> &listed,
                                                bool chosenReconnecting)
{
    Change change;
    for (int row = 0; row < listed.size(); ++row) {
        if (!_serial.isEmpty() && listed.at(row).serial == _serial) {
            setAway(false, change);
            setIndex(row, change);
            return change;
        }
    }
    if (!_serial.isEmpty() && chosenReconnecting) {
        // Only the first listing without the phone saves the row. With row 2 chosen, it saves 2; a
        // second listing would otherwise overwrite that with -1.
        if (!_away)
            _positionBeforeDrop = _index;
        setAway(true, change);
        setIndex(-1, change);
        return change;
    }
    if (_away) {
        setAway(false, change);
        setIndex(_positionBeforeDrop, change);
    }
    // With the position at 2 and two rows left, the first row is taken. The serial below is then
    // read from the final row, so the next listing follows that phone.
    if (_index >= listed.size())
        setIndex(0, change);
    _serial = listed.value(_index).serial;
    return change;
}

std::optional<ConnectInfo> DeviceSelection::selected(const QList<ConnectInfo> &listed) const
{
    if (listed.isEmpty() || _index < 0)
        return std::nullopt;
    return listed.value(_index);
}

void DeviceSelection::setIndex(int index, Change &change)
{
    if (_index == index)
        return;
    _index = index;
    change.index = true;
}

void DeviceSelection::setAway(bool away, Change &change)
{
    if (_away == away)
        return;
    _away = away;
    change.away = true;
}
