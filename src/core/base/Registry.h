#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

// A long-lived object that wants to hear when it has been registered and when the UI has drawn once.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onReady() {}
};

// Says that an object came into the registry or left it: the views' links to page controllers, which
// the registry holds only while their page is open, follow it.
class RegistryNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// One process-wide registry of long-lived objects by type. The first registration of a type wins.
class Registry {
public:
    static Registry& instance();

    template <class T>
    T* put(std::unique_ptr<T> object) {
        if (T* existing = find<T>()) {
            return existing;
        }
        T* raw = object.get();
        m_entries.push_back({std::type_index(typeid(T)), std::unique_ptr<QObject>(object.release())});
        if constexpr (std::is_base_of_v<Controller, T>) {
            started(raw);
        }
        // After onInit, so a view that follows finds the object ready.
        Q_EMIT m_notifier.changed();
        return raw;
    }

    template <class T, class... Args>
    T* create(Args&&... args) {
        if (T* existing = find<T>()) {
            return existing;
        }
        return put(std::make_unique<T>(std::forward<Args>(args)...));
    }

    template <class T>
    T* find() const {
        return static_cast<T*>(lookup(std::type_index(typeid(T))));
    }

    template <class T>
    T& get() const {
        T* object = find<T>();
        if (!object) {
            throw std::logic_error(std::string("not registered: ") + typeid(T).name());
        }
        return *object;
    }

    // Whether this very object is the one registered for its type (a page's controller that was not
    // removed while a request was out).
    template <class T>
    bool holds(const T* object) const {
        return object && find<T>() == object;
    }

    // By the class name of its meta-object (the views look page controllers up this way).
    QObject* findByClassName(const QByteArray& className) const;

    template <class T>
    void remove() {
        drop(std::type_index(typeid(T)));
    }

    // How "right after the next frame" is reached; the shell hooks this to the window's frames.
    void setAfterNextFrame(std::function<void(std::function<void()>)> scheduler);
    void afterNextFrame(std::function<void()> task);

    // Tests start from an empty registry.
    void clear();

    RegistryNotifier& notifier() { return m_notifier; }

private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<QObject> object;
    };
    QObject* lookup(std::type_index type) const;
    void drop(std::type_index type);
    void started(Controller* controller);

    // Declared first, so it outlives the entries.
    RegistryNotifier m_notifier;
    std::vector<Entry> m_entries;
    std::function<void(std::function<void()>)> m_afterNextFrame;
};
