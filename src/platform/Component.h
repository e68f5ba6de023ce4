#pragma once
// Component base: an owner that destroys what it owns, a name, and removal notifications.
// Components live on the main thread; owners are not thread-safe.
#include <string>
#include <vector>

namespace rova {

enum TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const std::vector<TComponent*>& Components() const { return FComponents; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    // Class name of the dynamic type without namespaces.
    std::string ClassName() const;

    // `component` is told through Notification(this, opRemove) when this one is destroyed,
    // even when it is not a sibling under the same owner.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    // Called on the components that share an owner with `component` (and on the owner itself)
    // and on those that asked for FreeNotification. During opRemove `component` is being
    // destroyed: compare the pointer, never call it.
    virtual void Notification(TComponent* component, TOperation operation);
    // Sends the removal notifications (once). The destructor does it; a component whose members
    // others use from other threads (a source a sink reads from) calls it first in its own
    // destructor, so that they let go before those members are destroyed.
    void NotifyRemoval();

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FRemovalNotified = false;
};

}  // namespace rova
