// Objects the drawing context notifies: the text drawer and the control manager.
#pragma once

namespace tavro {

class D2DRAW;

class D2DRAWINFORMED {
  public:
    // Pushes the object at the front of its owner's list, so the list holds the newest first.
    explicit D2DRAWINFORMED(D2DRAW* owner);
    virtual void Notify0() {}
    // The device is about to be reset: release every default-pool resource (they would make the
    // reset fail); they are made again on next use.
    virtual void Notify1() {}
    // The end of a frame: the batch of the host's quads has just been drawn.
    virtual void EndFrame() {}
    virtual void Notify3() {}
    // Destroyed by the context before the device goes, so it can release what it holds.
    virtual ~D2DRAWINFORMED() = default;

    D2DRAWINFORMED(const D2DRAWINFORMED&) = delete;
    D2DRAWINFORMED& operator=(const D2DRAWINFORMED&) = delete;

    D2DRAW* owner;
    D2DRAWINFORMED* next = nullptr;
};

class D2DRAWINFORMEDLIST {
  public:
    D2DRAWINFORMEDLIST() = default;
    // Deletes every object still on the list, newest first.
    virtual ~D2DRAWINFORMEDLIST();
    D2DRAWINFORMEDLIST(const D2DRAWINFORMEDLIST&) = delete;
    D2DRAWINFORMEDLIST& operator=(const D2DRAWINFORMEDLIST&) = delete;

    void PushFront(D2DRAWINFORMED* object);
    // Takes the object off the list without deleting it.
    void Remove(D2DRAWINFORMED* object);
    // EndFrame to every object, newest first.
    void EndFramePass();
    // Notify1 to every object, newest first.
    void ReleaseDefaultPool();
    void DeleteAll();

    D2DRAWINFORMED* head = nullptr;
    D2DRAWINFORMED* cursor = nullptr;  // the object being notified during a pass
};

}  // namespace tavro
