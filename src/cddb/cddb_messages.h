// What the CDDB commands tell the user: the refusal of a submission whose disc lacks a title,
// artist or category, and a queue file that could not be saved.
#pragma once

#include <QString>

class MessageDialogs;
class TAudioCD;

// The refusal text for the first empty field of "Disc Title", "Artist" and "Category", in that
// order; empty when the disc can be submitted.
QString SubmissionRefusalText(const TAudioCD &disc);

// Tells the user that queue.cd was not saved, with the reason.
void ReportQueueSaveFailure(MessageDialogs &messages, const QString &reason);
