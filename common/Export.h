#pragma once
// Marks the one class (or function) a deliverable exports; everything else is
// built with hidden visibility.
#define LS_EXPORT __attribute__((visibility("default")))
