// TLinkBidir: the intrusive doubly linked list node, and the list heads built from it.
#pragma once

/// A list node, held by an object as a base class. `next` and `prev` are null while the node is
/// in no list. The tag lets one object derive from several nodes and sit in several lists.
/// Copying a node does not copy its links.
template <int Tag = 0>
class TLinkBidir
{
public:
  constexpr TLinkBidir() : next(nullptr), prev(nullptr) {}
  TLinkBidir(const TLinkBidir &) : next(nullptr), prev(nullptr) {}
  TLinkBidir &operator=(const TLinkBidir &) { return *this; }

  /// True while the node is linked.
  bool IsInList() const { return next != nullptr; }
  /// Takes the node out of its list (prev and next point at each other); nothing when unlinked.
  void Unlink()
  {
    if (!next) return;
    prev->next = next;
    next->prev = prev;
    next = nullptr;
    prev = nullptr;
  }
  /// Links the node before `at` (at the end of a list when `at` is its head).
  void LinkBefore(TLinkBidir *at)
  {
    next = at;
    prev = at->prev;
    prev->next = this;
    at->prev = this;
  }

  TLinkBidir *next; ///< following node, null when unlinked
  TLinkBidir *prev; ///< preceding node, null when unlinked
};

/// A list of objects of type T, which derives from TLinkBidir<Tag>. The head is a node of its
/// own; an empty list's head points at itself both ways. The list does not own its objects.
/// No lock: the owner serialises use.
template <class T, int Tag = 0>
class TListBidir
{
public:
  typedef TLinkBidir<Tag> Node;

  TListBidir() { _head.next = &_head; _head.prev = &_head; }
  TListBidir(const TListBidir &) = delete;
  TListBidir &operator=(const TListBidir &) = delete;
  /// Unlinks every object, then the head itself.
  ~TListBidir()
  {
    Clear();
    _head.Unlink();
  }

  /// Links `item` at the end of the list.
  void Insert(T *item) { static_cast<Node *>(item)->LinkBefore(&_head); }
  /// Unlinks `item` from this list.
  void Remove(T *item) { static_cast<Node *>(item)->Unlink(); }
  /// Unlinks every object.
  void Clear()
  {
    while (_head.next != &_head) _head.next->Unlink();
  }

  /// True when no object is linked.
  bool IsEmpty() const { return _head.next == &_head; }
  /// The first object, or null for an empty list.
  T *First() const { return ObjectOf(_head.next); }
  /// The last object, or null for an empty list.
  T *Last() const { return ObjectOf(_head.prev); }
  /// The object after `item`, or null at the end.
  T *Next(const T *item) const { return ObjectOf(static_cast<const Node *>(item)->next); }
  /// The object before `item`, or null at the start.
  T *Prev(const T *item) const { return ObjectOf(static_cast<const Node *>(item)->prev); }

private:
  T *ObjectOf(Node *node) const { return node == &_head ? nullptr : static_cast<T *>(node); }

  Node _head; ///< list head; points at itself when the list is empty
};

/// A list that also counts its objects.
template <class T, int Tag = 0>
class TListBidirCounted : public TListBidir<T, Tag>
{
  typedef TListBidir<T, Tag> Base;

public:
  TListBidirCounted() : _count(0) {}
  ~TListBidirCounted() { Clear(); }

  /// Links `item` at the end and raises the count.
  void Insert(T *item) { Base::Insert(item); ++_count; }
  /// Unlinks `item` (which must be in this list) and lowers the count.
  void Remove(T *item) { Base::Remove(item); --_count; }
  /// Unlinks every object; the count drops to 0.
  void Clear()
  {
    while (T *item = this->First()) Remove(item);
  }
  /// Number of linked objects.
  int Size() const { return _count; }

private:
  int _count; ///< linked objects
};
