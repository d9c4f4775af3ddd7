<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="92"/>
        <source>Max. time diff.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="94"/>
        <source>min.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="190"/>
        <source>Show settings dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="191"/>
        <source>Show information about this program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="192"/>
        <source>Display the help page for this program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="212"/>
        <source>Change the GPS coordinates on all loaded images to their preview values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="217"/>
        <source>Undo the last edit of an images GPS coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="258"/>
        <source>Clear the list of loaded files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="259"/>
        <source>Load file(s) from disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="272"/>
        <source>Obtain data from the previous GPS-Tagged photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="273"/>
        <source>Obtain data from the following GPS-Tagged photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="274"/>
        <source>Obtain data from the closest GPS-Tagged photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="280"/>
        <source>If time difference in minutes between two images is greater than this number no GPS position will be assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="315"/>
        <source>Set GPS position of all photos to user specified value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="324"/>
        <source>If time difference in minutes between the image an the nearest gpx data point is greater than this number no GPS position will be assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="326"/>
        <source>Remove GPS data from all files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="341"/>
        <source>Latitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="343"/>
        <source>Longitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="351"/>
        <source>e.g. -19.178194
or 19뀐&apos;41.5&quot;S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="353"/>
        <source>e.g. 46.501221
or 46뀰&apos;4.4&quot;E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="360"/>
        <source>Load GPX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="432"/>
        <source>%v of %m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="441"/>
        <source>Loading files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="446"/>
        <source>Syncing GPS data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dialog_settings</name>
    <message>
        <location filename="../../app/dialog_settings.cpp" line="16"/>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/dialog_settings.cpp" line="35"/>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gpx_parser</name>
    <message>
        <location filename="../../app/engine/gpx_parser.cpp" line="77"/>
        <source>Waypoints</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>table_data_model</name>
    <message>
        <location filename="../../app/engine/table_data_model.cpp" line="331"/>
        <source>Photo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/engine/table_data_model.cpp" line="333"/>
        <source>Recording Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/engine/table_data_model.cpp" line="335"/>
        <source>GPS Tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../app/engine/table_data_model.cpp" line="490"/>
        <source>Clear GPS data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
