-- A small postal-code table in the shape the customer dialog reads (RIF, CAP, LOCALITA).
-- Users supply their own; the programs only read it.
create table CAP_FILE (RIF serial primary key, CAP varchar(10), LOCALITA varchar(40));
insert into CAP_FILE (CAP, LOCALITA) values
  ('6900', 'Lugano'),
  ('6900', 'Paradiso'),
  ('6600', 'Locarno'),
  ('6600', 'Muralto'),
  ('6500', 'Bellinzona'),
  ('8001', 'Zürich'),
  ('1200', 'Genève'),
  ('1344', 'L''Abbaye'),
  ('6537', 'Grono'),
  ('6558', 'Lostallo'),
  ('6652', 'Tegna'),
  ('6864', 'Arzo'),
  ('7746', 'Le Prese'),
  ('6936', 'Cademario'),
  ('6838', 'Muggio'),
  ('6939', 'Mugena'),
  ('6827', 'Brusino'),
  ('6818', 'Melano'),
  ('6875', 'Monte'),
  ('2345', 'Monte'),
  ('9999', 'a\b'),
  ('7000', 'loco_1'),
  ('7001', 'locoX1');
