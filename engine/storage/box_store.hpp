#pragma once
// Key-value boxes: named sets of values that the game keeps between runs ("settings").
//
// A box named N is stored in the store's folder as "N.json", one JSON object. openBox(N) loads it the
// first time and gives the same Box for N ever after, so every scene that opens "settings" shares one
// box. Values are read back at once after set(); nothing reaches the disk without save(), which
// writes the box atomically (a failed save leaves the previous file whole). Numbers are written in
// their shortest round-trip form, so any double comes back exactly.
//
// Two copies of the game may run on one folder (a double click on a launcher starts a second one), so
// a save does not write the box from memory as this copy last read it: holding the folder's lock, it
// reads the file as it is now, puts on it every entry this copy set or removed since its own last save,
// and writes that. A choice another copy saved meanwhile is kept, and the box holds the file's values
// from then on. update() runs a change on the box as the file holds it now and saves it under the same
// lock, so a read-then-write (a launch counter) never takes an old value. A file the save cannot read
// whole (a link put in its place, a file of more than kMostFileBytes, one that does not parse whole) is
// no account of what the box holds: the save then writes the whole box as this copy holds it, with every
// entry still read from the file put on it and this copy's changes on top, and keeps that file aside
// (below).
//
// A damaged file never costs the game its start, nor a value it can still read: a file that cannot be
// parsed whole (empty, truncated, zero-filled, trailing garbage, a number beyond a double, bytes that
// are no UTF-8, JSON that is not an object) gives the box every entry that can still be read whole
// (see salvageBoxText); the rest is missing. A link in the file's place is never read through, and a
// file of more than kMostFileBytes is never read: both count as damaged with nothing in them. The
// damaged file stays where it is until the box is next saved, and that save keeps it under a new name,
// "N.json.corrupt-<n>" with the first n not yet taken (a link is renamed itself, never its target), so
// no earlier kept file is overwritten (once every n is taken, the oldest kept file gives its name; see
// documents_folder.hpp) and a save that fails (a full disk) leaves it to be read again on the next
// start. An entry of a kind the box does not hold (null, array, object) is dropped alone and every
// other entry kept; the file is kept aside at the next save as well. A file that is there but cannot
// be read at all (no permission, a folder in its place) is left alone: the box starts empty and lives
// in memory only, so this run never saves over what the file may hold; a save that finds the file so
// later (its permissions changed meanwhile) refuses too and leaves it as it is. All of these are logged.
// Checking the values is the game's work; where it finds values it cannot use, it may ask for the file to be
// kept aside as well (setAsideOnSave).
//
// The game never writes a file it would refuse to read. Written again, a file within the bound may
// come out over it (1 is written 1.0, and start-up adds its defaults); a save whose text would pass
// kMostFileBytes leaves out every entry the game does not know (a key neither named to the box by
// nameOwnKeys nor set by this copy), drops them from the box, logs it, and keeps the file on disk aside
// first, so the entries left out stay in it (when they came from it). Should the game's own entries
// alone pass the bound, nothing is written and the save fails.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/storage/box_value.hpp"
#include "engine/storage/documents_folder.hpp"

namespace eng {

inline constexpr const char* kBoxFileSuffix = ".json";

class Box {
  public:
    const std::string& name() const { return name_; }

    std::optional<BoxValue> get(std::string_view key) const;
    std::optional<double> getNumber(std::string_view key) const;
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    bool has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

    void set(std::string_view key, BoxValue value);
    // Stores the value only when the key is absent; true when it stored.
    bool setIfAbsent(std::string_view key, BoxValue value);
    // True when the key was there.
    bool remove(std::string_view key);
    // The keys the game keeps in this box, besides those this copy sets: a save too large to write
    // keeps only these (see above).
    void nameOwnKeys(std::span<const std::string_view> keys);

    // Writes "<name>.json": the file as it is now with this copy's changes on top (the whole box, where
    // the file cannot be read whole), as above; false (and a log line) when it could not, and the
    // changes are written by the next save. A damaged file is first kept aside, as above.
    bool save();
    // Under the folder's lock: the box takes the file's values as they are now (with this copy's
    // unsaved changes on top), `change` runs on it, and it is saved. False as for save().
    bool update(const std::function<void(Box&)>& change);
    // The file on disk holds something the game cannot use: the next save keeps it aside first.
    void setAsideOnSave(std::string reason);
    bool setAsidePending() const { return asideRequested_ || loadDamaged_; }

    const std::map<std::string, BoxValue, std::less<>>& entries() const { return entries_; }
    std::filesystem::path filePath() const;

    Box(std::filesystem::path folder, std::string name);  // made by BoxStore
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

  private:
    friend class BoxStore;
    void load();
    // From now on save() refuses, for the reason given (logged).
    void keepInMemoryOnly(std::string reason);

    std::filesystem::path folder_;
    std::string name_;
    std::string memoryOnlyReason_;  // empty while the box can be saved
    bool asideRequested_ = false;   // the game found values it cannot use: keep the file aside
    bool loadDamaged_ = false;      // the file was damaged when loaded (kept aside if it still is)
    std::map<std::string, BoxValue, std::less<>> entries_;
    std::set<std::string, std::less<>> changed_;  // keys set or removed since the last save
    std::set<std::string, std::less<>> ownKeys_;  // named by the game or set by this copy
};

class BoxStore {
  public:
    // The folder is where the box files live (the documents folder); it is created if missing. With an
    // empty path there is no folder: every box works in memory but cannot be saved.
    explicit BoxStore(std::filesystem::path folder);

    // The box of that name, loaded on first use. A name that is not a plain file name gives a box that
    // works in memory but cannot be saved.
    Box& openBox(std::string_view name);

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Box>, std::less<>> boxes_;
};

// Encodes a box's entries as its file text, and decodes a file text. decodeBoxText gives absent when
// the text is not one JSON object (a NUL byte anywhere makes it none); `dropped` counts the entries left
// out for their kind.
std::string encodeBoxText(const std::map<std::string, BoxValue, std::less<>>& entries);
std::optional<std::map<std::string, BoxValue, std::less<>>> decodeBoxText(std::string_view text,
                                                                          int& dropped);
// The entries of a damaged file text that can still be read whole. The text of its outermost object is
// cut at the commas between entries (commas and braces inside texts and nested values do not count)
// and each entry is read on its own: one that cannot be read, or that the damage cut short (no comma
// or closing brace after it), is dropped alone and counted in `dropped`, as is one of a kind the box
// does not hold. Reading ends at the object's closing brace; a text that does not begin with an object
// gives nothing.
std::map<std::string, BoxValue, std::less<>> salvageBoxText(std::string_view text, int& dropped);

}  // namespace eng
