#include "draw/informed.h"

#include "draw/context.h"

namespace tavro {

D2DRAWINFORMED::D2DRAWINFORMED(D2DRAW* owner_) : owner(owner_) {
    if (owner)
        owner->informed.PushFront(this);
}

D2DRAWINFORMEDLIST::~D2DRAWINFORMEDLIST() {
    DeleteAll();
}

void D2DRAWINFORMEDLIST::PushFront(D2DRAWINFORMED* object) {
    object->next = head;
    head = object;
}

void D2DRAWINFORMEDLIST::Remove(D2DRAWINFORMED* object) {
    for (D2DRAWINFORMED** link = &head; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            object->next = nullptr;
            return;
        }
    }
}

void D2DRAWINFORMEDLIST::EndFramePass() {
    cursor = nullptr;
    while ((cursor = cursor ? cursor->next : head) != nullptr)
        cursor->EndFrame();
}

void D2DRAWINFORMEDLIST::ReleaseDefaultPool() {
    for (D2DRAWINFORMED* o = head; o; o = o->next)
        o->Notify1();
}

void D2DRAWINFORMEDLIST::DeleteAll() {
    D2DRAWINFORMED* o = head;
    head = nullptr;
    cursor = nullptr;
    while (o) {
        D2DRAWINFORMED* following = o->next;
        delete o;
        o = following;
    }
}

}  // namespace tavro
