/*
 * Keeps the objects a context notifies in a singly linked list threaded through their own next
 * pointers, newest first.
 */
#include "draw/informed.h"

#include "draw/context.h"

namespace tavro {

D2DRAWINFORMED::D2DRAWINFORMED(D2DRAW* owner_, InformedKind kind_) : owner(owner_), kind(kind_) {
    if (owner)
        owner->Inform(this);
}

D2DRAWINFORMEDLIST::~D2DRAWINFORMEDLIST() {
    DeleteAll();
}

void D2DRAWINFORMEDLIST::PushFront(D2DRAWINFORMED* object) {
    object->next = head;
    head = object;
}

void D2DRAWINFORMEDLIST::Remove(D2DRAWINFORMED* object) {
    // Walks the links rather than the objects, so removing the head needs no special case.
    for (D2DRAWINFORMED** link = &head; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            object->next = nullptr;
            return;
        }
    }
}

D2DRAWINFORMED* D2DRAWINFORMEDLIST::Find(InformedKind kind) const {
    for (D2DRAWINFORMED* o = head; o; o = o->next) {
        if (o->kind == kind)
            return o;
    }
    return nullptr;
}

void D2DRAWINFORMEDLIST::EndFramePass() {
    cursor = nullptr;
    // next is read after EndFrame returns, so an object must stay listed meanwhile: Remove clears
    // its next, which would end the pass early.
    while ((cursor = cursor ? cursor->next : head) != nullptr)
        cursor->EndFrame();
}

void D2DRAWINFORMEDLIST::ReleaseDefaultPool() {
    for (D2DRAWINFORMED* o = head; o; o = o->next)
        o->Notify1();
}

void D2DRAWINFORMEDLIST::DeleteAll() {
    for (D2DRAWINFORMED* o = head; o; o = o->next)
        o->Detach();
    D2DRAWINFORMED* o = head;
    // Emptied first, so a destructor that searches the list finds nothing half deleted.
    head = nullptr;
    cursor = nullptr;
    while (o) {
        D2DRAWINFORMED* following = o->next;
        delete o;
        o = following;
    }
}

}  // namespace tavro
