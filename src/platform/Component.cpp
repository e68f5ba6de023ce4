#include "platform/Component.h"

#include <algorithm>

#include "platform/Exception.h"

namespace rova {

namespace {
void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    NotifyRemoval();
    // Owned components go last-created first, as a form releases its controls.
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        delete child;  // its destructor removes it from FComponents
    }
    if (FOwner) FOwner->RemoveComponent(this);
}

std::string TComponent::ClassName() const { return ShortClassName(typeid(*this)); }

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FreeNotification(this);  // both sides forget each other on destruction
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    Erase(FFreeNotifies, component);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::InsertComponent(TComponent* component) {
    component->FOwner = this;
    FComponents.push_back(component);
    for (TComponent* sibling : FComponents) sibling->Notification(component, opInsert);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    Erase(FComponents, component);
    component->FOwner = nullptr;
}

void TComponent::NotifyRemoval() {
    if (FRemovalNotified) return;
    FRemovalNotified = true;
    const auto freeNotifies = FFreeNotifies;
    FFreeNotifies.clear();
    for (TComponent* other : freeNotifies) {
        other->RemoveFreeNotification(this);
        other->Notification(this, opRemove);
    }
    if (FOwner) {
        const auto siblings = FOwner->FComponents;
        for (TComponent* sibling : siblings)
            if (sibling != this && std::find(freeNotifies.begin(), freeNotifies.end(), sibling) == freeNotifies.end())
                sibling->Notification(this, opRemove);
        FOwner->Notification(this, opRemove);
    }
}

}  // namespace rova
