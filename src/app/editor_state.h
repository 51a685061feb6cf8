// The state of the grid editor and the appends to the model-owned lists it fills (NoMove points,
// from grid/nomove_list.h; block connections, attraction table), each refused when its list is
// full.
#pragma once

#include <string>

#include "grid/nomove_list.h"

namespace vemto {

struct Model;
struct Attraction;

// Appends a connection of point A (ia, ja) with point B (ib, jb); false when the list is full.
bool appendConnection(Model& m, int ia, int ib, int ja, int jb);
inline constexpr int kConnectionRoom = 200;

// Appends an entry to the attraction table; false when the table is full.
bool appendAttraction(Model& m, const Attraction& a);

// The warning of an append that a full list refused, naming the list and its room.
std::string listFullWarning(const char* list, int room);

// Appends a geodata point (not removed); the point arrays grow with the points added.
void appendGeodataPoint(Model& m, double x, double y, double z);
// Deletes geodata point n (0-based): the later points, with their removal marks, move down one place.
void deleteGeodataPoint(Model& m, int n);

}  // namespace vemto
