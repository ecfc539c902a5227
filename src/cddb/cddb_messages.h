// What the CDDB commands tell the user: the refusal of a submission whose disc lacks a title,
// artist or category, and a queue file that could not be saved.
#pragma once

#include <QString>

class TAudioCD;

// The refusal text for the first empty field of "Disc Title", "Artist" and "Category", in that
// order; empty when the disc can be submitted.
QString SubmissionRefusalText(const TAudioCD &disc);

// True when the disc can be submitted; otherwise shows the refusal as an error and returns false.
// The submission and queue-for-submission commands call it before they create a job.
bool CheckSubmissionFields(const TAudioCD &disc);

// Tells the user that queue.cd was not saved, with the reason.
void ReportQueueSaveFailure(const QString &reason);
