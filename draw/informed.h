// Objects the drawing context notifies. The layers above the drawing core put their own objects
// here (the text drawer, the control manager) and find them again by kind: the context never
// names them.
#pragma once

namespace tavro {

class D2DRAW;

// What an informed object is, for finding it on its context: each kind is the address of one
// constant of the layer that makes such objects.
using InformedKind = const void*;

class D2DRAWINFORMED {
  public:
    // Pushes the object at the front of its owner's list, so the list holds the newest first.
    D2DRAWINFORMED(D2DRAW* owner, InformedKind kind = nullptr);
    virtual void Notify0() {}
    // The device is about to be reset: release every default-pool resource (they would make the
    // reset fail); they are made again on next use.
    virtual void Notify1() {}
    // The end of a frame: the batch of the host's quads has just been drawn.
    virtual void EndFrame() {}
    virtual void Notify3() {}
    // Destroyed by the context while the device still exists, so it can release what it holds.
    virtual ~D2DRAWINFORMED() = default;
    // The context is going: let go of everything that reaches outside the object (the control
    // manager takes its hook off the window and destroys its controls). Every object is detached
    // before any is deleted.
    virtual void Detach() {}

    D2DRAWINFORMED(const D2DRAWINFORMED&) = delete;
    D2DRAWINFORMED& operator=(const D2DRAWINFORMED&) = delete;

    D2DRAW* owner;
    D2DRAWINFORMED* next = nullptr;
    const InformedKind kind;
};

class D2DRAWINFORMEDLIST {
  public:
    D2DRAWINFORMEDLIST() = default;
    // Deletes every object still on the list, newest first.
    ~D2DRAWINFORMEDLIST();
    D2DRAWINFORMEDLIST(const D2DRAWINFORMEDLIST&) = delete;
    D2DRAWINFORMEDLIST& operator=(const D2DRAWINFORMEDLIST&) = delete;

    void PushFront(D2DRAWINFORMED* object);
    // Takes the object off the list without deleting it.
    void Remove(D2DRAWINFORMED* object);
    // The newest object of that kind, or null.
    D2DRAWINFORMED* Find(InformedKind kind) const;
    // EndFrame to every object, newest first.
    void EndFramePass();
    // Notify1 to every object, newest first.
    void ReleaseDefaultPool();
    // Detach to every object, newest first, then deletes them all: nothing an object uses from
    // another is gone before every object has let go.
    void DeleteAll();

    D2DRAWINFORMED* head = nullptr;
    D2DRAWINFORMED* cursor = nullptr;  // the object being notified during a pass
};

}  // namespace tavro
