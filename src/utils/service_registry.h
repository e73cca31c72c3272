#pragma once

#include <QObject>
#include <QString>

#include <any>
#include <map>
#include <typeindex>
#include <utility>

// Base of the screens' controllers: started once when registered, told when removed.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onClose() {}
};

// Long-lived objects looked up by type and an optional text tag. The first registration of a
// kind wins; a later one is dropped. Permanent entries live until the end; the others belong to
// the route that registered them and go with it.
class ServiceRegistry : public QObject {
    Q_OBJECT
public:
    explicit ServiceRegistry(QObject *parent = nullptr);
    ~ServiceRegistry() override;

    // Takes ownership. Returns the registered object: `object` itself, or the earlier one of
    // the same kind (then `object` is deleted without being started). A Controller is started
    // (onInit) right after it has been put in.
    template <class T>
    T *put(T *object, const QString &tag = {}, bool permanent = false, int routeId = 0)
    {
        const Key key{std::type_index(typeid(T)), tag};
        if (auto it = _objects.find(key); it != _objects.end()) {
            if (it->second.object != object)
                delete object;
            return static_cast<T *>(it->second.object);
        }
        object->setParent(this);
        _objects.emplace(key, Entry{object, permanent, routeId});
        if (auto *controller = qobject_cast<Controller *>(object))
            controller->onInit();
        Q_EMIT changed();
        return object;
    }

    // Registers an object someone else owns (the application's own services) for good, so that
    // the bindings can hand it to the controllers they build. The first registration wins.
    template <class T> void lend(T *object, const QString &tag = {})
    {
        const Key key{std::type_index(typeid(T)), tag};
        if (_objects.try_emplace(key, Entry{object, true, 0}).second)
            Q_EMIT changed();
    }

    template <class T> T *find(const QString &tag = {}) const
    {
        auto it = _objects.find(Key{std::type_index(typeid(T)), tag});
        return it == _objects.end() ? nullptr : static_cast<T *>(it->second.object);
    }

    // Plain values (texts, version information), always permanent.
    template <class T> void putValue(T value, const QString &tag = {})
    {
        _values.try_emplace(Key{std::type_index(typeid(T)), tag}, std::move(value));
    }

    template <class T> const T *findValue(const QString &tag = {}) const
    {
        auto it = _values.find(Key{std::type_index(typeid(T)), tag});
        return it == _values.end() ? nullptr : std::any_cast<T>(&it->second);
    }

    // Removes (onClose, then deletes) every object that route registered.
    void removeRoute(int routeId);

Q_SIGNALS:
    void changed();

private:
    using Key = std::pair<std::type_index, QString>;
    struct Entry {
        QObject *object;
        bool permanent;
        int routeId;
    };
    std::map<Key, Entry> _objects;
    std::map<Key, std::any> _values;
};
