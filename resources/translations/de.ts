<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>Show settings dialog</source>
        <translation>Einstellungsdialog anzeigen</translation>
    </message>
    <message>
        <source>Show information about this program</source>
        <translation>Informationen über dieses Programm anzeigen</translation>
    </message>
    <message>
        <source>Display the help page for this program</source>
        <translation>Hilfeseite dieses Programms anzeigen</translation>
    </message>
    <message>
        <source>Change the GPS coordinates on all loaded images to their preview values</source>
        <translation>GPS-Koordinaten aller geladenen Bilder auf ihre Vorschauwerte setzen</translation>
    </message>
    <message>
        <source>Undo the last edit of an images GPS coordinates</source>
        <translation>Letzte Änderung der GPS-Koordinaten rückgängig machen</translation>
    </message>
    <message>
        <source>Clear the list of loaded files</source>
        <translation>Liste der geladenen Dateien leeren</translation>
    </message>
    <message>
        <source>Load file(s) from disk</source>
        <translation>Datei(en) vom Datenträger laden</translation>
    </message>
    <message>
        <source>Obtain data from the previous GPS-Tagged photo</source>
        <translation>Daten vom vorherigen Foto mit GPS-Daten übernehmen</translation>
    </message>
    <message>
        <source>Obtain data from the following GPS-Tagged photo</source>
        <translation>Daten vom nachfolgenden Foto mit GPS-Daten übernehmen</translation>
    </message>
    <message>
        <source>Obtain data from the closest GPS-Tagged photo</source>
        <translation>Daten vom zeitlich nächsten Foto mit GPS-Daten übernehmen</translation>
    </message>
    <message>
        <source>If time difference in minutes between two images is greater than this number no GPS position will be assigned</source>
        <translation>Ist der Zeitunterschied zweier Bilder in Minuten größer als diese Zahl, wird keine GPS-Position zugewiesen</translation>
    </message>
    <message>
        <source>Max. time diff.</source>
        <translation>Max. Zeitdiff.</translation>
    </message>
    <message>
        <source>min.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Set GPS position of all photos to user specified value</source>
        <translation>GPS-Position aller Fotos auf einen eingegebenen Wert setzen</translation>
    </message>
    <message>
        <source>If time difference in minutes between the image an the nearest gpx data point is greater than this number no GPS position will be assigned</source>
        <translation>Ist der Zeitunterschied in Minuten zwischen dem Bild und dem nächsten GPX-Punkt größer als diese Zahl, wird keine GPS-Position zugewiesen</translation>
    </message>
    <message>
        <source>Remove GPS data from all files</source>
        <translation>Alle GPS-Daten entfernen</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breitengrad</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Längengrad</translation>
    </message>
    <message>
        <source>e.g. -19.178194
or 19°10&apos;41.5&quot;S</source>
        <translation>z. B. -19.178194
oder 19°10&apos;41.5&quot;S</translation>
    </message>
    <message>
        <source>e.g. 46.501221
or 46°30&apos;4.4&quot;E</source>
        <translation>z. B. 46.501221
oder 46°30&apos;4.4&quot;E</translation>
    </message>
    <message>
        <source>Load GPX</source>
        <translation>GPX laden</translation>
    </message>
    <message>
        <source>Loading files</source>
        <translation>Dateien werden geladen</translation>
    </message>
    <message>
        <source>Syncing GPS data</source>
        <translation>GPS-Daten werden geschrieben</translation>
    </message>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
    <message>
        <source>All supported files </source>
        <translation>Alle unterstützten Dateien </translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Dateien auswählen</translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>Fortfahren?</translation>
    </message>
    <message>
        <source>Could not assign a GPS position to all files using the current assignment mode</source>
        <translation>Mit der aktuellen Zuordnungsart konnte nicht jeder Datei eine GPS-Position zugewiesen werden</translation>
    </message>
    <message>
        <source>Continue anyway</source>
        <translation>Trotzdem fortfahren</translation>
    </message>
    <message>
        <source>Select a different assignment mode</source>
        <translation>Andere Zuordnungsart wählen</translation>
    </message>
    <message>
        <source>Some loaded images already had GPS data which would be overwritten</source>
        <translation>Einige geladene Bilder haben bereits GPS-Daten, die überschrieben würden</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>QuickTime GPS coordinates are read only and can&apos;t be modified or deleted.
If you set GPS tags they will be written into EXIF.
In most application the EXIF tag is preferred over the QuickTime tag.</source>
        <translation>QuickTime-GPS-Koordinaten können nur gelesen, aber nicht geändert oder gelöscht werden.
Gesetzte GPS-Tags werden in EXIF geschrieben.
Die meisten Programme bevorzugen den EXIF-Tag gegenüber dem QuickTime-Tag.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Do you really want to delete all GPS information from all currently loaded (%1) images?</source>
        <translation>Wollen Sie wirklich alle GPS-Informationen aus allen geladenen Bildern (%1) löschen?</translation>
    </message>
    <message>
        <source>This latitude cannot be read. Type degrees from -90 to 90 as a decimal number (-19.178194) or in degrees, minutes and seconds with N or S (19°10&apos;41.5&quot;S).</source>
        <translation>Dieser Breitengrad kann nicht gelesen werden. Geben Sie Grad von -90 bis 90 als Dezimalzahl (-19.178194) oder in Grad, Minuten und Sekunden mit N oder S (19°10&apos;41.5&quot;S) ein.</translation>
    </message>
    <message>
        <source>This longitude cannot be read. Type degrees from -180 to 180 as a decimal number (46.501222) or in degrees, minutes and seconds with E or W (46°30&apos;4.4&quot;E).</source>
        <translation>Dieser Längengrad kann nicht gelesen werden. Geben Sie Grad von -180 bis 180 als Dezimalzahl (46.501222) oder in Grad, Minuten und Sekunden mit E oder W (46°30&apos;4.4&quot;E) ein.</translation>
    </message>
    <message>
        <source>Select gpx file</source>
        <translation>GPX-Datei auswählen</translation>
    </message>
    <message>
        <source>GPX files (*.gpx)</source>
        <translation>GPX-Dateien (*.gpx)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>It looks like there are no tracks in the selected gpx file. Please select a different one.</source>
        <translation>Die gewählte GPX-Datei scheint keine Tracks zu enthalten. Bitte wählen Sie eine andere aus.</translation>
    </message>
    <message>
        <source>Load all tracks</source>
        <translation>Alle Tracks laden</translation>
    </message>
    <message>
        <source> (%1 Points)</source>
        <translation> (%1 Punkte)</translation>
    </message>
    <message>
        <source>Select track</source>
        <translation>Track auswählen</translation>
    </message>
    <message>
        <source>There are multiple tracks inside the selected gpx file. Please select one.</source>
        <translation>Die gewählte GPX-Datei enthält mehrere Tracks. Bitte wählen Sie einen aus.</translation>
    </message>
    <message>
        <source>Merged Track</source>
        <translation>Zusammengeführter Track</translation>
    </message>
    <message>
        <source>There are no images with assigned GPS coordinate.

If you are sure the GPS source belongs to the loaded photos,please consult the manual.</source>
        <translation>Keinem Bild wurde eine GPS-Koordinate zugewiesen.

Wenn Sie sicher sind, dass die GPS-Quelle zu den geladenen Fotos gehört, lesen Sie bitte das Handbuch.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Writing the GPS data of these files did not go as planned:</source>
        <translation>Das Schreiben der GPS-Daten dieser Dateien verlief nicht wie geplant:</translation>
    </message>
    <message>
        <source>Restoring the GPS data of these files did not go as planned:</source>
        <translation>Das Wiederherstellen der GPS-Daten dieser Dateien verlief nicht wie geplant:</translation>
    </message>
    <message>
        <source>Removing the GPS data of these files did not go as planned:</source>
        <translation>Das Entfernen der GPS-Daten dieser Dateien verlief nicht wie geplant:</translation>
    </message>
    <message>
        <source>These files were not loaded:</source>
        <translation>Diese Dateien wurden nicht geladen:</translation>
    </message>
    <message>
        <source>The program ended during a write last time. What became of these files:</source>
        <translation>Das Programm wurde beim letzten Mal während eines Schreibvorgangs beendet. Was aus diesen Dateien wurde:</translation>
    </message>
</context>
<context>
    <name>dialog_settings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>file_paths</name>
    <message>
        <source>its name holds a line break, which the metadata tool cannot take</source>
        <translation>sein Name enthält einen Zeilenumbruch, den das Metadaten-Werkzeug nicht verarbeiten kann</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8</source>
        <translation>sein Name ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>it is a link that loops</source>
        <translation>es ist eine Verknüpfung, die auf sich selbst zurückführt</translation>
    </message>
    <message>
        <source>its name is empty</source>
        <translation>sein Name ist leer</translation>
    </message>
    <message>
        <source>it cannot be reached: %1</source>
        <translation>es ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>it is a link to a file that does not exist</source>
        <translation>es ist eine Verknüpfung auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>es existiert nicht</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>GPS data cannot be written into files of this kind</source>
        <translation>in Dateien dieser Art können keine GPS-Daten geschrieben werden</translation>
    </message>
</context>
<context>
    <name>gps_edit</name>
    <message>
        <source>its metadata could not be read when it was loaded; not written</source>
        <translation>ihre Metadaten konnten beim Laden nicht gelesen werden; nicht geschrieben</translation>
    </message>
    <message>
        <source>the metadata tool could not write it; the file was left as it was</source>
        <translation>das Metadaten-Werkzeug konnte sie nicht schreiben; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>the metadata tool could not write it (%1); the file was left as it was</source>
        <translation>das Metadaten-Werkzeug konnte sie nicht schreiben (%1); die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>it was changed by another program since the edit; not restored</source>
        <translation>sie wurde seit der Änderung von einem anderen Programm verändert; nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>the metadata tool wrote nothing into it</source>
        <translation>das Metadaten-Werkzeug hat nichts in sie geschrieben</translation>
    </message>
    <message>
        <source>it is not the file that was loaded any more (it was replaced, or the link leads elsewhere); not written</source>
        <translation>es ist nicht mehr die Datei, die geladen wurde (sie wurde ersetzt, oder die Verknüpfung führt woandershin); nicht geschrieben</translation>
    </message>
    <message>
        <source>written; %1</source>
        <translation>geschrieben; %1</translation>
    </message>
    <message>
        <source>it was removed or renamed while it was being written</source>
        <translation>sie wurde entfernt oder umbenannt, während sie geschrieben wurde</translation>
    </message>
    <message>
        <source>another file took its place while it was being written; the write went into the file it replaced, and the file there now was left as it is</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde; das Schreiben ging in die ersetzte Datei, und die Datei, die jetzt dort liegt, blieb unverändert</translation>
    </message>
    <message>
        <source>another file took its place while it was being written; the write went into the file it replaced, and the file there now was left as it is; %1</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde; das Schreiben ging in die ersetzte Datei, und die Datei, die jetzt dort liegt, blieb unverändert; %1</translation>
    </message>
    <message>
        <source>another file took its place while it was being written, and the write went into that file</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde, und das Schreiben ging in diese Datei</translation>
    </message>
    <message>
        <source>another file took its place while it was being written; %1</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde; %1</translation>
    </message>
    <message>
        <source>; the file as it was before the edit is kept as %1; Undo leaves this file alone</source>
        <translation>; die Datei im Zustand vor der Änderung ist als %1 aufbewahrt; Rückgängig lässt diese Datei unberührt</translation>
    </message>
</context>
<context>
    <name>gpx_parser</name>
    <message>
        <source>Waypoints</source>
        <translation>Wegpunkte</translation>
    </message>
    <message>
        <source>This GPX file is too large to be held in memory. Please split it into smaller files and load one of them.</source>
        <translation>Diese GPX-Datei ist zu groß, um im Speicher gehalten zu werden. Bitte teilen Sie sie in kleinere Dateien auf und laden Sie eine davon.</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>Some stored settings could not be read and were left out. The settings file as it was is kept as
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden weggelassen. Die Einstellungsdatei ist im vorigen Zustand aufbewahrt als
%1</translation>
    </message>
    <message>
        <source>Some stored settings could not be read and were left out for this run. The settings file could not be mended, so changes made now are not kept:
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden für diesen Start weggelassen. Die Einstellungsdatei ließ sich nicht reparieren, daher werden jetzt vorgenommene Änderungen nicht gespeichert:
%1</translation>
    </message>
    <message>
        <source>Some stored settings could not be read and were left out. The settings files as they were are kept as
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden weggelassen. Die Einstellungsdateien sind im vorigen Zustand aufbewahrt als
%1</translation>
    </message>
    <message>
        <source>Some stored settings could not be read and were left out for this run. The settings files could not be mended, so changes made now are not kept:
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden für diesen Start weggelassen. Die Einstellungsdateien ließen sich nicht reparieren, daher werden jetzt vorgenommene Änderungen nicht gespeichert:
%1</translation>
    </message>
    <message>
        <source>Some settings made for all users of this computer could not be read and were left out for this run. These files are left as they are:
%1</source>
        <translation>Einige für alle Benutzer dieses Computers festgelegte Einstellungen konnten nicht gelesen werden und wurden für diesen Start weggelassen. Diese Dateien bleiben unverändert:
%1</translation>
    </message>
</context>
<context>
    <name>table_data_model</name>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Recording Date</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>GPS Tag</source>
        <translation>GPS-Tag</translation>
    </message>
    <message>
        <source>Clear GPS data</source>
        <translation>GPS-Daten löschen</translation>
    </message>
</context>
<context>
    <name>undo_copies</name>
    <message>
        <source>%1; the metadata tool&apos;s temporary file %2 lies beside it</source>
        <translation>%1; die temporäre Datei %2 des Metadaten-Werkzeugs liegt daneben</translation>
    </message>
    <message>
        <source>%1; the metadata tool&apos;s temporary file %2 was kept as %3</source>
        <translation>%1; die temporäre Datei %2 des Metadaten-Werkzeugs wurde als %3 aufbewahrt</translation>
    </message>
    <message>
        <source>a write was cut off, and the file is not there any more</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>a write was cut off, and the file was replaced since; it was left as it is</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und die Datei wurde seitdem ersetzt; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>a write was cut off in the middle and left it damaged; giving it back as it was failed (%1)</source>
        <translation>ein Schreibvorgang wurde mittendrin abgebrochen und hat sie beschädigt; sie in den vorigen Zustand zurückzuversetzen schlug fehl (%1)</translation>
    </message>
    <message>
        <source>a write was cut off in the middle; the file was given back as it was before</source>
        <translation>ein Schreibvorgang wurde mittendrin abgebrochen; die Datei wurde in den vorigen Zustand zurückversetzt</translation>
    </message>
    <message>
        <source>a write was cut off, and the file was changed since; it was left as it is</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und die Datei wurde seitdem geändert; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>an undo was cut off in the middle; it was finished</source>
        <translation>ein Rückgängigmachen wurde mittendrin abgebrochen; es wurde zu Ende geführt</translation>
    </message>
    <message>
        <source>an undo was cut off, and the file was changed since</source>
        <translation>ein Rückgängigmachen wurde abgebrochen, und die Datei wurde seitdem geändert</translation>
    </message>
    <message>
        <source>an undo was cut off, and the file is not there any more</source>
        <translation>ein Rückgängigmachen wurde abgebrochen, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>%1; the file as it was before the edit is kept as %2</source>
        <translation>%1; die Datei im Zustand vor der Änderung ist als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>no folder for its undo copy could be made in %1; not written</source>
        <translation>in %1 konnte kein Ordner für ihre Kopie zum Rückgängigmachen angelegt werden; nicht geschrieben</translation>
    </message>
    <message>
        <source>the file is not there any more</source>
        <translation>die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>there is not enough free space for its undo copy in %1 (it needs %2, %3 are free, of which %4 are kept free); not written</source>
        <translation>in %1 ist nicht genug Platz für ihre Kopie zum Rückgängigmachen (sie braucht %2, frei sind %3, davon bleiben %4 frei); nicht geschrieben</translation>
    </message>
    <message>
        <source>its undo copy could not be made (%1); not written</source>
        <translation>ihre Kopie zum Rückgängigmachen konnte nicht angelegt werden (%1); nicht geschrieben</translation>
    </message>
    <message>
        <source>it changed while its undo copy was made; not written</source>
        <translation>sie hat sich geändert, während ihre Kopie zum Rückgängigmachen angelegt wurde; nicht geschrieben</translation>
    </message>
    <message>
        <source>its undo copy could not be noted in %1; not written</source>
        <translation>ihre Kopie zum Rückgängigmachen konnte in %1 nicht vermerkt werden; nicht geschrieben</translation>
    </message>
    <message>
        <source>the undo could not be noted in %1; not restored; Undo stays available for it</source>
        <translation>das Rückgängigmachen konnte in %1 nicht vermerkt werden; nicht wiederhergestellt; Rückgängig bleibt für sie verfügbar</translation>
    </message>
    <message>
        <source>putting its copy back failed (%1); the copy is kept as %2; Undo stays available for it</source>
        <translation>das Zurückschreiben ihrer Kopie schlug fehl (%1); die Kopie ist als %2 aufbewahrt; Rückgängig bleibt für sie verfügbar</translation>
    </message>
    <message>
        <source>an undo failed, and the file was changed since</source>
        <translation>ein Rückgängigmachen schlug fehl, und die Datei wurde seitdem geändert</translation>
    </message>
    <message>
        <source>an undo failed, and the file is not there any more</source>
        <translation>ein Rückgängigmachen schlug fehl, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>an undo failed, and the file was left as the edit left it</source>
        <translation>ein Rückgängigmachen schlug fehl, und die Datei blieb, wie die Änderung sie hinterließ</translation>
    </message>
    <message>
        <source>an undo failed in the middle, and finishing it failed (%1)</source>
        <translation>ein Rückgängigmachen schlug mittendrin fehl, und es zu Ende zu führen schlug fehl (%1)</translation>
    </message>
</context>
</TS>
